// The cards with timers of their own, stepped in exact fixed steps of 0.02 game
// seconds: the death ray's on and off cycle, the capacitor's delays and the ankh
// shield.
#include <gtest/gtest.h>

#include "screens/tests/ScreenRig.h"

using namespace th;
using th::test::ScreenRig;

namespace {

struct CardTimersTest : ::testing::Test {
  ScreenRig rig;
  int steps = 0;  // fixed steps since the run started
  void Equip(int card) { rig.engine.save.SetInt("cardActiveStatusKey" + std::to_string(card), 1); }
  void StartRun() {
    rig.Load();
    rig.ui().BtnStartGame();
  }
  // Runs the run on to `step` fixed steps after its start.
  void StepTo(int step) {
    rig.engine.loop.RunFixedSteps(step - steps);
    steps = step;
  }
};

}  // namespace

TEST_F(CardTimersTest, TheDeathRayIsOnThreeSecondsThenOffTwelve) {
  Equip(16);
  rig.Load();
  CardManager& cards = rig.cards();
  ASSERT_TRUE(cards.deathRay->activeSelf()) << "shown from the scene's start";
  rig.engine.loop.RunFixedSteps(300);
  EXPECT_TRUE(cards.deathRay->activeSelf()) << "the cycle waits for the run";
  EXPECT_EQ(cards.deathRayOnTime, 0.0f);

  rig.ui().BtnStartGame();
  struct Check {
    int step;
    bool shown;
  } checks[] = {{149, true}, {151, false}, {450, false}, {745, false},
                {752, true}, {897, true},  {905, false}, {1490, false}, {1502, true}};
  for (const Check& c : checks) {
    StepTo(c.step);
    EXPECT_EQ(cards.deathRay->activeSelf(), c.shown) << "at " << c.step * 0.02 << " s";
  }
}

TEST_F(CardTimersTest, WithoutItsCardTheDeathRayNeverMoves) {
  StartRun();
  CardManager& cards = rig.cards();
  cards.deathRay->SetActive(true);
  for (int i = 0; i < 200; ++i) cards.DeathRayRoutine();
  EXPECT_TRUE(cards.deathRay->activeSelf());
  EXPECT_EQ(cards.deathRayOnTime, 0.0f);
}

TEST_F(CardTimersTest, AnEarlierCapacitorDelayStillFiresAfterAWaveAdvance) {
  Equip(18);
  StartRun();
  CardManager& cards = rig.cards();
  StepTo(500);  // the wave ends 10 s into the run
  EXPECT_FALSE(cards.usingCapacitorPower);
  rig.gm().WaveIncrease();  // switches it off and arms a new 25 s delay
  StepTo(1245);
  EXPECT_FALSE(cards.usingCapacitorPower);
  StepTo(1252);
  EXPECT_TRUE(cards.usingCapacitorPower) << "15 s into the new wave, from the run start's delay";
  EXPECT_TRUE(cards.capacitorFX->activeSelf());

  cards.CapacitorOff();
  StepTo(1745);
  EXPECT_FALSE(cards.usingCapacitorPower);
  EXPECT_FALSE(cards.capacitorFX->activeSelf());
  StepTo(1752);
  EXPECT_TRUE(cards.usingCapacitorPower) << "and again 25 s into it, from the wave's own delay";
}

TEST_F(CardTimersTest, WithoutItsCardTheRunStartArmsNoCapacitor) {
  StartRun();
  StepTo(2000);
  EXPECT_FALSE(rig.cards().usingCapacitorPower);
}

TEST_F(CardTimersTest, TheAnkhShieldStaysTenGameSeconds) {
  Equip(19);
  StartRun();
  CardManager& cards = rig.cards();
  ASSERT_TRUE(cards.canUseAnkhPower);
  cards.StartRoutine(cards.AnkhShieldRoutine());
  EXPECT_FALSE(cards.canUseAnkhPower) << "used for this wave";
  EXPECT_TRUE(cards.ankhShielded);
  EXPECT_TRUE(cards.ankhShield->activeSelf());
  StepTo(498);
  EXPECT_TRUE(cards.ankhShielded);
  StepTo(502);
  EXPECT_FALSE(cards.ankhShielded);
  EXPECT_FALSE(cards.ankhShield->activeSelf());
  EXPECT_FALSE(cards.canUseAnkhPower) << "given back only by the next wave advance";
}
