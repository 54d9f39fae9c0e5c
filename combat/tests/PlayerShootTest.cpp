// The gun: its interval from the upgrades and cards, and first-in first-out
// targeting by the range volume.
#include <gtest/gtest.h>

#include "combat/tests/CombatFixture.h"

namespace th::test {
namespace {

using PlayerShootTest = CombatFixture;

TEST_F(PlayerShootTest, FireIntervalComesFromTheRateUpgradeAndStopsAboveNothing) {
  struct Case {
    double increment;
    int level;
    bool card1;
    float fireRate;
  };
  for (const Case& c : {Case{0.5, 0, false, 1.75f}, Case{0.5, 1, false, 1.5f}, Case{0.5, 1, true, 1.3125f},
                        // A saved level that would leave no interval is held at the last one
                        // that leaves some: 1.75 − 1 × 1 and 1.75 − 0.875 × 1, each less the card's eighth.
                        Case{2.0, 2, true, 0.65625f}, Case{1.75, 2, true, 0.765625f}}) {
    AtkLevel(1, c.level);
    if (c.card1) Equip(1);
    configure = [&c](GameManager&, UpgradeManager& u) {
      u.atkData[1].initvalue = 99;  // the base value of the rate item plays no part
      u.atkData[1].valueIncrement = c.increment;
    };
    Load();
    EXPECT_FLOAT_EQ(gun().fireRate, c.fireRate) << c.increment << " x " << c.level;
  }
}

TEST_F(PlayerShootTest, TheFirstShotComesWhenTheIntervalHasPassed) {
  Load();
  GameObject* e = Spawn(EnemyType::boss, {0, 0, 6});
  Steps(1);
  ASSERT_EQ(gun().target, e);
  // Steps of 0.02: 87 of them leave the clock at 1.74, the 88th crosses 1.75.
  Steps(87);
  EXPECT_EQ(engine.audio.CountOf("firePistol"), 0);
  Steps(1);
  EXPECT_EQ(engine.audio.CountOf("firePistol"), 1);
  EXPECT_EQ(gun().fireDelay, 0);
}

TEST_F(PlayerShootTest, TargetsAreTakenInArrivalOrderAndEachEnemyIsRegisteredOnce) {
  Load();
  gun().canShoot = false;
  GameObject* a = Spawn(EnemyType::boss, {0, 0, 30});
  GameObject* b = Spawn(EnemyType::boss, {6, 0, 30});
  GameObject* c = Spawn(EnemyType::boss, {-6, 0, 30});
  for (GameObject* e : {a, b, c}) {
    e->SetPosition(e->position() - Vec3{0, 0, 25});
    Steps(1);
  }
  EXPECT_EQ(gun().target, a);
  ASSERT_EQ(gun().targetsInRange.size(), 3u);

  // Pushed out of range and back: still registered once, still the target.
  a->SetPosition({0, 0, 30});
  Steps(1);
  a->SetPosition({0, 0, 5});
  Steps(1);
  EXPECT_EQ(gun().targetsInRange.size(), 3u);
  EXPECT_EQ(gun().target, a);

  // Deaths hand the gun to the earliest-registered enemy still alive.
  Health(a).health = 0;
  Health(a).EnemyDeath();
  EXPECT_EQ(gun().target, b);
  Health(c).health = 0;
  Health(c).EnemyDeath();
  EXPECT_EQ(gun().target, b);
  Health(b).health = 0;
  Health(b).EnemyDeath();
  EXPECT_TRUE(gun().targetsInRange.empty());
  EXPECT_EQ(gun().target, b) << "the dead target is kept until a new enemy arrives";
  // ...and the gun swings back to rest.
  Seconds(0.3);
  EXPECT_LT(Angle(player().rotation(), PlayerShoot::RestPose()), 0.01f);
}

}  // namespace
}  // namespace th::test
