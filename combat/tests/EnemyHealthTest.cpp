// An enemy's hit points, the critical and card bonuses on hits, the drops and
// their credit on landing, and the wave advance on the last death.
#include <gtest/gtest.h>

#include "combat/tests/CombatFixture.h"

namespace th::test {
namespace {

using EnemyHealthTest = CombatFixture;

// Counts rounds until health reaches zero. The cap of 20 ends the loop for an enemy that does not
// die, and reading health after the last hit works because the body stays in the scene for some
// seconds.
int HitsUntilDead(CombatFixture& f, GameObject* e) {
  int hits = 0;
  while (EnemyHealthTest::Health(e).health > 0 && hits < 20) {
    f.Hit(e);
    ++hits;
  }
  return hits;
}

TEST_F(EnemyHealthTest, EveryKindFallsToAFixedNumberOfPlainHits) {
  struct Case {
    EnemyType kind;
    int hits;
  };
  Load();
  float x = -30;
  for (const Case& c : {Case{EnemyType::melee, 1}, Case{EnemyType::shooter, 5}, Case{EnemyType::tank, 2},
                        Case{EnemyType::shotgun, 3}, Case{EnemyType::specialMelee, 1}, Case{EnemyType::boss, 7},
                        Case{EnemyType::sniper, 4}}) {
    // The eight-unit spacing, from x = -22 to x = 26, keeps each round on one enemy and clear of
    // the bodies still lying there.
    GameObject* e = Spawn(c.kind, {x += 8, 0, 30});
    EXPECT_FLOAT_EQ(Health(e).health, c.hits * kGunDamage);
    EXPECT_EQ(HitsUntilDead(*this, e), c.hits) << static_cast<int>(c.kind);
  }
  EXPECT_EQ(gm().enemyKilledThisWave, 7);
  // Two fighter kinds have died but this counter shows one, because the special fighter is counted
  // in fighterSpecialKilled.
  EXPECT_EQ(gm().killFigh, 1);
  EXPECT_EQ(gm().killShie, 1);
  EXPECT_EQ(gm().killTank, 1);
  EXPECT_EQ(gm().killShot, 1);
  EXPECT_EQ(gm().fighterSpecialKilled, 1);
  EXPECT_EQ(gm().killBoss, 1);
  EXPECT_EQ(gm().killSnip, 1);
}

// Every round that lands sounds as the kind it hits, a critical one adds its own sound, and a
// death has the kind's own (the tank's is its explosion); none of them while sound is off.
TEST_F(EnemyHealthTest, HitsDeathsAndCriticalsSoundByKindWhileSoundIsOn) {
  Load();
  float x = -30;
  for (int kind = 0; kind < 7; ++kind) {
    SCOPED_TRACE(kind);
    GameObject* e = Spawn(static_cast<EnemyType>(kind), {x += 8, 0, 30});
    const std::string hit = "hit" + std::to_string(kind);
    const std::string death = "death" + std::to_string(kind);
    const int64_t deaths = engine.audio.CountOf(death);
    gun().criticalChance = 49;
    // One above the chance of 49, so just outside the critical range.
    gun().criticalChecker = 50;  // no critical
    // Enough health to survive the first hit, so that the hit sound is checked apart from the
    // death sound.
    Health(e).health = 1000;
    Hit(e);
    EXPECT_EQ(engine.audio.CountOf(hit), 1);
    // The count runs on across the kinds: at kind 2, the criticals on kinds 0 and 1 make it 2
    // before this enemy takes its own.
    EXPECT_EQ(engine.audio.CountOf("crit"), kind);
    EXPECT_EQ(engine.audio.CountOf(death), deaths) << "alive yet";
    gun().criticalChecker = 1;  // a critical, and the last hit
    Health(e).health = 1;
    Hit(e);
    EXPECT_EQ(engine.audio.CountOf(hit), 2);
    EXPECT_EQ(engine.audio.CountOf("crit"), kind + 1);
    EXPECT_EQ(engine.audio.CountOf(death), kind == static_cast<int>(EnemyType::tank) ? 0 : deaths + 1);
  }
  EXPECT_EQ(engine.audio.CountOf("tankExplosion"), 1);

  SoundManager::SetCanPlaySound(false);
  // The total over all sounds is compared, so a sound under any name would show up.
  const int64_t all = engine.audio.playCount();
  GameObject* quiet = Spawn(EnemyType::melee, {x += 8, 0, 30});
  Hit(quiet);
  // Proves that the round landed and killed, so the silence does not come from a miss.
  EXPECT_TRUE(Health(quiet).health <= 0);
  EXPECT_EQ(engine.audio.playCount(), all) << "sound is off";
}

TEST_F(EnemyHealthTest, WithTheCapacitorOnATankFallsToOnePlainHit) {
  Load();
  // Set after Load, since the card manager is created with the scene. Without it the tank takes
  // two hits.
  cards().usingCapacitorPower = true;
  GameObject* tank = Spawn(EnemyType::tank);
  EXPECT_EQ(HitsUntilDead(*this, tank), 1);
}

TEST_F(EnemyHealthTest, ACriticalNeedsARollFromOneUpToTheChance) {
  struct Case {
    int roll;
    int chance;
    float damage;
    const char* shown;
  };
  Load();
  float x = 0;
  for (const Case& c : {Case{0, 100, 10, "10.00"}, Case{1, 100, 20, "20.00"}, Case{49, 49, 20, "20.00"},
                        Case{50, 49, 10, "10.00"}}) {
    GameObject* boss = Spawn(EnemyType::boss, {x += 8, 0, 30});
    // The roll is written straight to the gun, so no random draw is involved. A roll of 0 stays
    // plain even at chance 100, 49 of 49 is critical and 50 of 49 is not.
    gun().criticalChecker = c.roll;
    gun().criticalChance = c.chance;
    Hit(boss);
    EXPECT_FLOAT_EQ(Health(boss).health, 70 - c.damage) << c.roll << " of " << c.chance;
    Label* shown = LastRoot("damagePopup")->GetComponent<Label>();
    EXPECT_EQ(shown->text, c.shown);
    // Red must appear on critical hits and on no others, so both directions are checked.
    EXPECT_EQ(shown->color == Color::Red(), c.damage > 10);
  }
}

TEST_F(EnemyHealthTest, ThePlasmaRoundLandsOnceOnTheFirstPlainBossHitWithoutTheCapacitor) {
  Equip(13);
  Load();
  GameObject* boss = Spawn(EnemyType::boss);
  cards().usingCapacitorPower = true;
  Hit(boss);
  // The capacitor's hit takes 20 of the boss's 70, twice the plain damage.
  EXPECT_FLOAT_EQ(Health(boss).health, 50);
  EXPECT_FALSE(cards().plasmaShot) << "the capacitor's hit does not use the plasma round";
  cards().usingCapacitorPower = false;
  Hit(boss);
  // From 50 to 37 is 13: the plain 10 and 3 more from the plasma round.
  EXPECT_FLOAT_EQ(Health(boss).health, 37);
  EXPECT_EQ(LastRoot("damagePopup")->GetComponent<Label>()->text, "10.00") << "it shows the plain damage";
  GameObject* second = Spawn(EnemyType::boss, {10, 0, 30});
  Hit(second);
  // Only the plain 10 comes off the 70, because the first boss used up the plasma round.
  EXPECT_FLOAT_EQ(Health(second).health, 60) << "once per run";
}

TEST_F(EnemyHealthTest, AFighterDropsCoinsByTheWaveCreditedWhenTheDropLands) {
  struct Case {
    int wavesDone;
    bool cards;
    float coins;
    const char* shown;
  };
  // coinBonus is 4.
  for (const Case& c : {Case{0, false, 4, "+4.00"}, Case{1, false, 6, "+6.00"}, Case{9, false, 40, "+40.00"},
                        Case{14, false, 40, "+40.00"}, Case{0, true, 4 * 1.3f * 1.2f, "+6.24"}}) {
    // This case comes last because equipped cards stay in the save for later loads. Their factors
    // multiply: 4 x 1.3 x 1.2 = 6.24, where adding the bonuses would give 6.
    if (c.cards) {
      Equip(9);
      Equip(5);
    }
    Load();
    gm().waveCountTemp = c.wavesDone;
    Hit(Spawn(EnemyType::melee));
    EXPECT_EQ(Roots("drop.coin"), 1);
    Seconds(1.15);  // the drop is still hopping
    // Nothing is credited at the kill; the coins arrive between this check and the one 0.1 seconds
    // later.
    EXPECT_EQ(gm().coinAmount, 0) << c.wavesDone;
    Seconds(0.1);
    EXPECT_FLOAT_EQ(gm().coinAmount, c.coins) << c.wavesDone;
    EXPECT_EQ(LastRoot("coinPopup")->GetComponent<Label>()->text, c.shown);
    // It then flies to the tower and is gone.
    Seconds(2.6);
    EXPECT_EQ(Roots("drop.coin"), 0);
  }
}

TEST_F(EnemyHealthTest, TheSpecialFighterDropsThunderWorthNothing) {
  Load();
  Hit(Spawn(EnemyType::specialMelee));
  EXPECT_EQ(Roots("drop.thunder"), 1);
  EXPECT_EQ(Roots("drop.coin"), 0);
  Seconds(1.3);
  // The balance is still the 200 the run starts with, although the drop has landed and shown its
  // popup.
  EXPECT_EQ(gm().thunderAmount, 200);
  EXPECT_EQ(gm().ingameThunderAmount, 0);
  EXPECT_EQ(LastRoot("thunderPopup")->GetComponent<Label>()->text, "+0.00");
}

TEST_F(EnemyHealthTest, ABossPaysGemsAtItsDeathAndThunderWhenItsDropLands) {
  Load();
  GameObject* boss = Spawn(EnemyType::boss);
  // One hit is now enough, instead of the boss's usual seven.
  Health(boss).health = 1;
  Hit(boss);
  EXPECT_EQ(gm().gemAmount, 120);
  // The gems are already paid at this point, while thunder stays at its starting 200 until the
  // drop lands.
  EXPECT_EQ(gm().thunderAmount, 200);
  Seconds(1.3);
  EXPECT_FLOAT_EQ(gm().thunderAmount, 212);  // 12 x thunderBonus 1
  EXPECT_EQ(gm().killBoss, 1);
}

TEST_F(EnemyHealthTest, TheDeadBodySinksAndIsRemoved) {
  Load();
  GameObject* e = Spawn(EnemyType::tank);
  // These references turn false once their object is destroyed, so they can be tested after the
  // removal, when a raw pointer could not.
  Ref<GameObject> body(e);
  Ref<GameObject> hull(Health(e).tankParts[0]);
  Health(e).health = 1;
  Hit(e);
  EXPECT_EQ(engine.audio.CountOf("tankExplosion"), 1);
  // Without a parent, the hull is not removed along with the body and goes later by itself.
  EXPECT_EQ(hull->parent(), nullptr) << "the hull breaks off";
  Seconds(5.3);
  EXPECT_TRUE(body);
  Seconds(0.4);
  EXPECT_FALSE(body);
  Seconds(1.5);
  EXPECT_FALSE(hull);
}

TEST_F(EnemyHealthTest, TheWaveAdvancesOnTheLastDeathOnlyOnceTheWholeWaveHasBeenSpawned) {
  Load();
  gm().enemyPerWave = 1;
  gm().enemySpawnedThisWave = 0;
  Hit(Spawn(EnemyType::melee));
  // One kill meets the quota of one, but the spawned count is still 0, so the wave has to wait.
  EXPECT_EQ(gm().waveCountTemp, 0) << "the wave still has an enemy to come";
  gm().enemySpawnedThisWave = 1;
  // The first death was counted too, so the counter is cleared to make the next kill the wave's
  // first.
  gm().enemyKilledThisWave = 0;
  Hit(Spawn(EnemyType::melee, {5, 0, 30}));
  EXPECT_EQ(gm().waveCountTemp, 1);
  // The advance resets the wave's own count, while killFigh keeps both kills.
  EXPECT_EQ(gm().enemyKilledThisWave, 0);
  EXPECT_EQ(gm().killFigh, 2);
}

}  // namespace
}  // namespace th::test
