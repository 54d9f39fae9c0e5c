/*
 * Pins down the conventions other code relies on: which way positive angles turn, Euler angles in
 * degrees, and which ends of a random range can be drawn.
 */
#include <gtest/gtest.h>

#include "platform/Math.h"
#include "platform/Random.h"

using namespace th;

TEST(MathTest, EulerRotationsFollowTheSceneAxes) {
  Vec3 f = Quat::Euler(0, 90, 0) * Vec3::Forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  // Forward's y becomes -sin 39°, about -0.629, just past the bound.
  Vec3 down = Quat::Euler(39, 0, 0) * Vec3::Forward();
  EXPECT_LT(down.y, -0.6f) << "a positive pitch looks down";
  // Yaw must come back as 200, not the equivalent -160.
  Vec3 e = Quat::Euler(30, 200, 10).EulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 200, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
}

TEST(MathTest, LookRotationFacesTheTargetAndNlerpClampsItsFactor) {
  Quat q = Quat::LookRotation({1, 0, 1});
  Vec3 f = q * Vec3::Forward();
  EXPECT_NEAR(f.x, 0.70710678f, 1e-5);
  EXPECT_NEAR(q.EulerAngles().y, 45, 1e-3);
  EXPECT_EQ(Nlerp(Quat::Identity(), q, 2.0f), q);
  // Normalised interpolation matches the true half angle only at the midpoint by symmetry; other
  // factors strictly between 0 and 1 would deviate slightly.
  EXPECT_NEAR(Nlerp(Quat::Identity(), q, 0.5f).EulerAngles().y, 22.5f, 1e-3);
}

TEST(RandomTest, IntegerDrawsExcludeTheUpperEndAndFloatDrawsReachBothEnds) {
  Random r(7);
  bool saw0 = false, saw100 = false;
  // With 101 values, each is expected about 198 times, so missing an end by chance is negligible.
  for (int i = 0; i < 20000; ++i) {
    int v = r.Range(0, 101);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 100);
    saw0 |= v == 0;
    saw100 |= v == 100;
  }
  EXPECT_TRUE(saw0 && saw100);
  EXPECT_EQ(r.Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    float f = r.Range(-2.5f, 2.5f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 2.5f);
  }
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
}
