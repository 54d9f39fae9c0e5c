#pragma once
// The numbers the page hands the browser bridge, brought to what the core can take. JavaScript
// numbers are doubles: NaN, infinity and values far beyond a float's range reach the bridge as
// easily as sensible ones, and a cast of such a value to float or to an integer is undefined.
#include <cmath>
#include <cstdint>
#include <optional>

namespace th::BridgeInput {

// The most real seconds one th_advance plays (an hour); more is refused.
inline constexpr double kMaxAdvanceSeconds = 3600;
// The shortest and longest frame th_advance plays its seconds in.
inline constexpr double kMinFrame = 1.0 / 1000;
inline constexpr double kMaxFrame = 0.25;
// Screen points, drags and scrolls beyond this many reference pixels are held there.
inline constexpr double kMaxPixels = 1e6;

// The seed of the random source: a whole number from 0 below 2^63; anything else gives 1.
inline uint64_t Seed(double seed) {
  if (!(seed >= 0) || !(seed < 9.2e18)) return 1;
  return static_cast<uint64_t>(seed);
}

// A frame length for th_advance: the default when it is not a positive number.
inline double FrameLength(double frame, double fallback) {
  if (!(frame > 0) || !std::isfinite(frame)) return fallback;
  return frame < kMinFrame ? kMinFrame : frame > kMaxFrame ? kMaxFrame : frame;
}

// A position or a distance in reference pixels; nothing when it is not a number.
inline std::optional<float> Pixels(double v) {
  if (std::isnan(v)) return std::nullopt;
  return static_cast<float>(v < -kMaxPixels ? -kMaxPixels : v > kMaxPixels ? kMaxPixels : v);
}

}  // namespace th::BridgeInput
