/*
 * Turns a seed into a repeatable stream of 32-bit draws, which the range and value methods scale.
 * Each draw advances the shared state, so the order of calls decides every later result.
 */
#include "platform/Random.h"

namespace th {

// PCG32 (permuted congruential generator): small, fast and identical everywhere.
void Random::Seed(uint64_t seed) {
  seed_ = seed;
  draws_ = 0;
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
  draws_ = 0;
}

uint32_t Random::NextU32() {
  ++draws_;
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // When rot is 0, the mask makes the left shift 0 rather than 32, which would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range takes no draw, so the stream stays where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = (0x100000000ULL / span) * span;
  // For a span of 6 the limit is 4294967292, so the top four draws are thrown away.
  uint64_t r;
  do {
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() { return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
  double t = static_cast<double>(NextU32()) / 4294967295.0;
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

}  // namespace th
