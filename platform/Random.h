#pragma once
// The one seeded random source of the game, so that a run is replayed exactly
// from its seed. Our own generator (not <random>'s distributions, which differ
// between standard libraries) so native and WebAssembly builds draw alike.
#include <cstdint>

namespace th {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive], both ends reachable.
  float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1], both ends included.
  float Value();
  uint32_t NextU32();
  uint64_t draws() const { return draws_; }

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
  uint64_t seed_ = 0;
  uint64_t draws_ = 0;
};

}  // namespace th
