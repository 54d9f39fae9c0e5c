// Enemies against the tower's defence volumes, their attacks, and enemy fire.
#include <gtest/gtest.h>

#include "combat/tests/CombatFixture.h"

namespace th::test {
namespace {

using EnemyMoveTest = CombatFixture;
using BulletTest = CombatFixture;

TEST_F(EnemyMoveTest, AKnockbackRollOfZeroNeverPushes) {
  struct Case {
    int roll;
    float pushed;
  };
  Load();
  gm().knockbackChance = 100;
  gm().knockbackDistance = 3;
  float x = 20;
  // Chance is 100 throughout, so the roll alone decides: 0 gives no push, while 1 and 100 push the
  // full 3 units. Enemies stand 10 apart, out of reach of each other's volumes.
  for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{100, 3}}) {
    GameObject* e = Spawn(EnemyType::melee, {x += 10, 0, 20});
    Vec3 before = e->position();
    Volume("knockbackradius", before);
    // Seeded after spawning, so that draws made while the enemy is set up cannot use up the wanted
    // roll.
    NextRolls({c.roll});
    Steps(1);
    EXPECT_EQ(gm().knockbackChecker, c.roll);
    // Straight back from where it faces (it stands still, turning toward the tower).
    Vec3 moved = e->position() - before;
    EXPECT_NEAR(moved.Length(), c.pushed, 1e-4f) << "roll " << c.roll;
    if (c.pushed > 0) {
      EXPECT_NEAR(Dot(moved.Normalized(), e->forward()), -1, 1e-4f);
    }
  }
}

TEST_F(EnemyMoveTest, MinesOrbsAndTheFenceKillAnythingButABoss) {
  Load();
  float x = 20;
  for (const char* tag : {"mine", "orb", "thornfence"}) {
    for (EnemyType kind : {EnemyType::melee, EnemyType::boss}) {
      GameObject* e = Spawn(kind, {x += 10, 0, 20});
      GameObject* v = Volume(tag, e->position());
      for (int i = 0; i < 2; ++i) scene().CreateObject("burst", v)->AddComponent<ParticleEffect>();
      Steps(1);
      bool boss = kind == EnemyType::boss;
      EXPECT_EQ(Health(e).health > 0, boss) << tag;
      if (std::string(tag) == "mine") {
        // The collider is switched off by the blast, so it stays enabled under a boss.
        EXPECT_EQ(v->GetComponent<Collider>()->enabled(), boss) << "a mine goes off only under a fighter";
      }
    }
  }
  // One fighter per tag, three in all; the bosses add nothing.
  EXPECT_EQ(gm().killFigh, 3) << "instant kills count like the gun's";
  EXPECT_EQ(gm().killBoss, 0);
}

TEST_F(EnemyMoveTest, EachEntryIntoTheQuicksandSlowsTheEnemyAgain) {
  // The round without the card runs first, because the equipped card stays in the save for later
  // loads.
  for (bool card : {false, true}) {
    if (card) Equip(7);
    Load();
    GameObject* e = Spawn(EnemyType::melee, {20, 0, 20});
    Health(e).stunned = true;  // hold it in place
    Mover(e).speed = 5;
    GameObject* sand = Volume("playerRadius", e->position());
    Steps(1);
    // The slowdown comes on entry, so the volume is moved away for a step and brought back to make
    // a second one. With the card, speed goes from 5 to 4.35 and then to 3.7845; without it, it
    // stays at 5.
    sand->SetPosition({-40, 0, 0});
    Steps(1);
    sand->SetPosition(e->position());
    Steps(1);
    float slowed = 5.0f - 0.13f * 5.0f;
    slowed = slowed - 0.13f * slowed;
    EXPECT_FLOAT_EQ(Mover(e).speed, card ? slowed : 5.0f);
  }
}

TEST_F(EnemyMoveTest, ARangedEnemyAttacksOnlyOnceItsShootingRangeTouchesTheTower) {
  for (bool volume : {false, true}) {
    shootRadiusVolumes = volume;
    enemySpeed[static_cast<int>(EnemyType::shooter)] = 5;
    Load();
    // The gun is held back so that it cannot kill the enemy on its way in.
    gun().canShoot = false;
    GameObject* e = Spawn(EnemyType::shooter, {0, 0, 25});
    // Speed 5 covers up to 60 units in this time, more than twice the 25 to the tower, so the
    // enemy has time to arrive and attack.
    Seconds(12);
    EXPECT_EQ(Mover(e).canAttack, volume);
    if (!volume) {
      EXPECT_LT(Distance(e->position(), gm().towerBase->position()), 0.01f) << "it walked all the way";
      EXPECT_FLOAT_EQ(tower().currentHealth, kTowerHealth);
    } else {
      EXPECT_GT(e->position().z, 3) << "it stopped at its range";
      EXPECT_LT(tower().currentHealth, kTowerHealth) << "and its fire reached the tower";
    }
  }
}

TEST_F(EnemyMoveTest, MeleeBlowsLandUnlessBothShieldsAreUp) {
  struct Case {
    bool ankh, wings;
    bool lands;
  };
  Load();
  GameObject* e = Spawn(EnemyType::melee);
  for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, true},
                        Case{true, true, false}}) {
    // Put back before each case, since an earlier blow has lowered it; any value under 50 then
    // means that this blow landed.
    tower().currentHealth = 50;
    cards().ankhShielded = c.ankh;
    cards().wingShielded = c.wings;
    e->GetComponent<EnemyAttack>()->AttackPlayer();
    EXPECT_EQ(tower().currentHealth < 50, c.lands) << c.ankh << c.wings;
  }
}

TEST_F(BulletTest, AProjectileThatHitsNothingIsGoneAfterFiveSeconds) {
  Load();
  // A yaw of 90 degrees turns forward from z to x, so the shot flies away from the tower and meets
  // nothing. After 4.98 seconds it should be near 50 + 99.6 = 149.6.
  Ref<GameObject> shot(scene().Instantiate(enemyBullet, {50, 0, 50}, Quat::Euler(0, 90, 0)));
  Seconds(4.98);
  ASSERT_TRUE(shot);
  EXPECT_NEAR(shot->position().x, 50 + 20 * 4.98f, 0.5f);
  Seconds(0.06);
  EXPECT_FALSE(shot);
}

}  // namespace
}  // namespace th::test
