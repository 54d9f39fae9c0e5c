// The tower: what its defences take off a hit, the death defy, the ankh, and
// the last-chance countdown with fire still arriving while it runs.
#include <gtest/gtest.h>

#include "combat/tests/CombatFixture.h"

namespace th::test {
namespace {

using PlayerHealthTest = CombatFixture;

// Child 0 of the panel is the frame, and child 3 of the frame is the label that shows the seconds.
std::string Countdown(CombatFixture& f) { return TextOf(f.ui().panelLastChance->FindByPath({0, 3})); }

// The label has one form throughout, and a tower that is down reads 0 (its stored health may be
// below zero while the last chance runs).
TEST(PlayerHealthLabel, OneFormAndNeverBelowZero) {
  const struct {
    float current, max;
    const char* text;
  } cases[] = {{100, 100, "100.00/100"}, {87.5f, 120, "87.50/120"}, {0, 120, "0.00/120"}, {-2.15f, 120, "0.00/120"}};
  for (const auto& c : cases) EXPECT_EQ(PlayerHealth::HealthText(c.current, c.max), c.text) << c.current;
}

TEST_F(PlayerHealthTest, TheDefencesTakeAFixedAmountOffAHitButNeverHeal) {
  Load();
  EXPECT_EQ(TextOf(ui().txtHealthAmount), "100.00/100");
  tower().defensePercent = 50;
  tower().absDefense = 50;  // one whole hit point off every hit
  tower().currentHealth = 50;
  // With one point taken off, a hit of 0.4 is held at zero and does not add 0.6 health. The hit of
  // 3.5 becomes 2.5 and leaves 47.5, which fills 0.475 of the bar.
  tower().TakeDamage(0.4f);
  EXPECT_FLOAT_EQ(tower().currentHealth, 50);
  tower().TakeDamage(3.5f);
  EXPECT_FLOAT_EQ(tower().currentHealth, 47.5f);
  EXPECT_EQ(TextOf(ui().txtHealthAmount), "47.50/100");
  EXPECT_FLOAT_EQ(ImageOf(tower().healthBar)->fillAmount, 0.475f);
}

TEST_F(PlayerHealthTest, ARollOfZeroDefiesDeathEvenAtNoChance) {
  struct Case {
    int roll;
    bool defied;
  };
  // A roll equal to the chance defies, so 0 succeeds at chance 0 while 1 fails. Each case loads a
  // new scene, so a finished run does not carry over.
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    Load();
    ASSERT_EQ(tower().deathDefyChance, 0);
    // Takes 0.1 off the hit: 5 - 7.9 = -2.9, and handing back the full 8 gives 5.1, slightly more
    // than before.
    tower().defensePercent = 10;
    tower().currentHealth = 5;
    NextRolls({c.roll});
    tower().TakeDamage(8);
    EXPECT_EQ(gm().isGameOver, !c.defied) << c.roll;
    if (c.defied) {
      EXPECT_FLOAT_EQ(tower().currentHealth, 5.1f) << "the defied hit is handed back whole";
    }
  }
}

TEST_F(PlayerHealthTest, TheAnkhSavesTheTowerOncePerWave) {
  Equip(19);
  Load();
  // Zero would not do here, because a roll of 0 still defies at chance 0; -1 lies below every
  // roll.
  tower().deathDefyChance = -1;  // no roll defies
  tower().currentHealth = 10;
  tower().TakeDamage(30);
  EXPECT_FLOAT_EQ(tower().currentHealth, 30) << "-20 plus half the maximum";
  EXPECT_TRUE(cards().ankhShielded);
  EXPECT_FALSE(gm().isGameOver);

  // Advancing the wave renews the save: 30 - 40 = -10, plus 50 gives 40. The hit of 45 comes in
  // the same wave, so nothing is added back and the tower falls.
  gm().WaveIncrease();
  tower().TakeDamage(40);
  EXPECT_FLOAT_EQ(tower().currentHealth, 40) << "a new wave, a new save";
  EXPECT_FALSE(gm().isGameOver);

  tower().TakeDamage(45);
  EXPECT_TRUE(gm().isGameOver) << "the second fatal hit of the wave is not saved";
  EXPECT_TRUE(ui().panelLastChance->activeSelf());
}

TEST_F(PlayerHealthTest, TheLastChanceCountsDownFiveGameSecondsAtSpeedOne) {
  Load();
  // Set above 1 so that the reset is visible; left at this speed, the first 1.01 seconds would run
  // through the whole countdown.
  engine.loop.time().timeScale = 5.25f;
  tower().deathDefyChance = -1;
  tower().TakeDamage(1000);
  EXPECT_EQ(engine.loop.time().timeScale, 1);
  EXPECT_TRUE(ui().panelLastChance->activeSelf());
  EXPECT_EQ(Countdown(*this), "5");
  engine.loop.Advance(1.01);
  EXPECT_EQ(Countdown(*this), "4");
  engine.loop.Advance(3.0);
  EXPECT_EQ(Countdown(*this), "1");
  // 4.91 seconds have passed here, just short of the five; the next call brings the total to 5.11
  // and the tower falls.
  engine.loop.Advance(0.9);
  EXPECT_EQ(engine.audio.CountOf("towerDestroy"), 0);
  engine.loop.Advance(0.2);
  EXPECT_EQ(engine.audio.CountOf("towerDestroy"), 1);
  EXPECT_FALSE(ui().panelLastChance->activeSelf());
  // The fixture gives the parts no rigidbody, so finding one shows that the collapse added it.
  for (const Ref<GameObject>& part : gm().tower1Parts) EXPECT_NE(part->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(PlayerHealthTest, FireArrivingDuringTheCountdownNeitherRestartsItNorEndsTheRunTwice) {
  Load();
  tower().deathDefyChance = -1;
  tower().TakeDamage(1000);
  // Kept for comparison: the later shot and blow must leave the stored health exactly as the fatal
  // hit left it.
  float fallen = tower().currentHealth;
  engine.loop.Advance(2.01);
  ASSERT_EQ(Countdown(*this), "3");
  GameObject* shot = scene().Instantiate(enemyBullet, player().position());
  shot->GetComponent<Bullet>()->damage = 5;
  Ref<GameObject> shotRef(shot);
  Steps(1);
  EXPECT_FALSE(shotRef) << "the projectile still breaks on the tower";
  tower().TakeDamage(5);  // a blow landing in the same moment
  EXPECT_EQ(tower().currentHealth, fallen);
  EXPECT_EQ(Countdown(*this), "3") << "no second countdown";
  // Brings the total past five seconds, so the countdown has ended the run before PlayerDeath is
  // called again.
  engine.loop.Advance(3.1);
  // The refused advertisement ends the run as well; the tower still falls once.
  tower().PlayerDeath();
  engine.loop.Advance(5);
  EXPECT_EQ(engine.audio.CountOf("towerDestroy"), 1);
}

TEST_F(PlayerHealthTest, AfterTheRevivesUseTheNextFallEndsTheRunAtOnceAndOnlyOnce) {
  Load();
  // With the last chance marked as used, the fatal hit skips the countdown, so the fall is heard
  // without any time being stepped.
  gm().lastChanceUsed = true;
  tower().deathDefyChance = -1;
  tower().TakeDamage(1000);
  EXPECT_EQ(engine.audio.CountOf("towerDestroy"), 1);
  EXPECT_FALSE(ui().panelLastChance->activeSelf());
  scene().Instantiate(enemyBullet, player().position())->GetComponent<Bullet>()->damage = 5;
  Steps(1);
  tower().TakeDamage(1000);
  // Longer than the five-second countdown, so one started by the later hits would have ended by
  // now and raised the count to 2.
  engine.loop.Advance(6);
  EXPECT_EQ(engine.audio.CountOf("towerDestroy"), 1);
}

}  // namespace
}  // namespace th::test
