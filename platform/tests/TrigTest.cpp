// The build-independent trigonometry: within a float's rounding of the true value over the
// angles the game meets (and far beyond), with the exact answers at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Random.h"
#include "platform/Trig.h"

namespace th {
namespace {

// True when `got` is the float nearest to `exact` or its neighbour.
bool WithinOneStep(float got, double exact) {
  float nearest = static_cast<float>(exact);
  return got == nearest || got == std::nextafter(nearest, INFINITY) || got == std::nextafter(nearest, -INFINITY);
}

TEST(TrigTest, AgreesWithTheTrueValueToTheLastStep) {
  Random random(3);
  for (int i = 0; i < 20000; ++i) {
    float angle = random.Range(-4000.0f, 4000.0f);
    EXPECT_TRUE(WithinOneStep(Sin(angle), std::sin(static_cast<double>(angle)))) << angle;
    EXPECT_TRUE(WithinOneStep(Cos(angle), std::cos(static_cast<double>(angle)))) << angle;
    float small = random.Range(-1.5f, 1.5f);
    EXPECT_TRUE(WithinOneStep(Tan(small), std::tan(static_cast<double>(small)))) << small;
    float unit = random.Range(-1.0f, 1.0f);
    EXPECT_TRUE(WithinOneStep(Asin(unit), std::asin(static_cast<double>(unit)))) << unit;
    EXPECT_TRUE(WithinOneStep(Acos(unit), std::acos(static_cast<double>(unit)))) << unit;
    float y = random.Range(-30.0f, 30.0f), x = random.Range(-30.0f, 30.0f);
    EXPECT_TRUE(WithinOneStep(Atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x)))) << y << " " << x;
  }
  // Far-out angles (a tween spun for hours) are reduced without losing the way.
  EXPECT_TRUE(WithinOneStep(Sin(3.0e6f), std::sin(3.0e6)));
  EXPECT_TRUE(WithinOneStep(Cos(-7.5e7f), std::cos(-7.5e7)));
}

TEST(TrigTest, EdgesHaveTheirExactAnswers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float pi = 3.14159265358979f, halfPi = 1.57079632679490f;
  EXPECT_EQ(Sin(0), 0.0f);
  EXPECT_EQ(Cos(0), 1.0f);
  EXPECT_TRUE(std::signbit(Sin(-0.0f)));
  EXPECT_EQ(Asin(1), halfPi);
  EXPECT_EQ(Asin(-1), -halfPi);
  EXPECT_EQ(Acos(1), 0.0f);
  EXPECT_EQ(Acos(-1), pi);
  EXPECT_EQ(Acos(0), halfPi);
  EXPECT_EQ(Atan2(0, 1), 0.0f);
  EXPECT_EQ(Atan2(0, -1), pi);
  EXPECT_EQ(Atan2(1, 0), halfPi);
  EXPECT_EQ(Atan2(-1, 0), -halfPi);
  EXPECT_EQ(Atan2(1, 1), pi / 4);
  EXPECT_EQ(Atan2(-1, -1), -3 * pi / 4);
  EXPECT_EQ(Atan2(inf, inf), pi / 4);
  for (float bad : {nan, inf, -inf}) {
    EXPECT_TRUE(std::isnan(Sin(bad)));
    EXPECT_TRUE(std::isnan(Cos(bad)));
  }
  EXPECT_TRUE(std::isnan(Asin(1.0001f)));
  EXPECT_TRUE(std::isnan(Acos(-2)));
  EXPECT_TRUE(std::isnan(Atan2(nan, 1)));
}

// Euler turns take both at once; they must be the very bits of the two apart.
TEST(TrigTest, SinCosGivesTheBitsOfSinAndCos) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  Random random(5);
  std::vector<float> angles = {0.0f, -0.0f, 1e-30f, -1e-30f, 3.1415927f, -1.5707964f, 2e5f, -7e9f,
                               std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY};
  for (int i = 0; i < 2000; ++i) angles.push_back(random.Range(-400.0f, 400.0f));
  for (float a : angles) {
    float s, c;
    SinCos(a, &s, &c);
    if (std::isnan(Sin(a))) {
      EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << a;
      continue;
    }
    EXPECT_EQ(bits(s), bits(Sin(a))) << a;
    EXPECT_EQ(bits(c), bits(Cos(a))) << a;
  }
}

}  // namespace
}  // namespace th
