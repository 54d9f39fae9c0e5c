#pragma once
// Arithmetic that stays inside its type. A value computed from the save, the data files or a
// very long run may grow past what an int or a float can hold; these bring it to the nearest
// value the type can hold instead of wrapping around or becoming undefined.
#include <cmath>
#include <cstdint>
#include <limits>

namespace th {

// Truncates toward zero like a cast; NaN gives 0 and a value beyond the int range the
// nearest end of it.
inline int32_t TruncateToInt(double v) {
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  if (std::isnan(v)) return 0;
  if (v >= kMax) return std::numeric_limits<int32_t>::max();
  if (v <= kMin) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// a + b, held at the ends of the int range.
inline int32_t AddSaturating(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// a + b, held within [−ceiling, ceiling]; a NaN amount leaves a unchanged.
inline float AddSaturating(float a, double b, float ceiling) {
  const double sum = static_cast<double>(a) + b;
  if (std::isnan(sum)) return std::isnan(a) ? 0.0f : a;
  if (sum >= ceiling) return ceiling;
  if (sum <= -ceiling) return -ceiling;
  return static_cast<float>(sum);
}

// A balance (coins, thunder) after adding amount, which may be negative: held within [0, ceiling],
// since nothing is ever owed; a NaN amount leaves it unchanged.
inline float AddToBalance(float held, double amount, float ceiling) {
  const float sum = AddSaturating(held, amount, ceiling);
  return sum < 0.0f ? 0.0f : sum;
}

// A count-based balance (gems) after adding amount: held within [0, ceiling]. Exact for every
// int amount, the most negative included.
inline int32_t AddToBalance(int32_t held, int64_t amount, int32_t ceiling) {
  const int64_t sum = int64_t{held} + amount;
  return sum < 0 ? 0 : sum > ceiling ? ceiling : static_cast<int32_t>(sum);
}

}  // namespace th
