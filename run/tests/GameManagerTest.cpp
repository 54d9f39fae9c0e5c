// The run controller: start-up from the saved state, the wave advance with its
// counters, bonuses and side events, the currencies, the clocks of the fixed
// step, the map unlocks and the game-over records.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "run/tests/RunFixture.h"

namespace th::test {
namespace {

using GameManagerTest = RunFixture;

// Drives a loaded run through its public operations and checks the counters, labels, save entries
// and reported events that result. A test first writes the save or sets configure, then calls
// Load, because start-up reads both; cards and run fields are changed after Load. Timed behaviour
// is stepped with RunFixedSteps, at 0.02 game seconds a step, or with Advance, in real seconds.
// Tests that loop over cases load again for each one while the save carries over, so they rewrite
// the keys they depend on. These parameter readers need the key to be present and throw if its
// value has another type.
int IntParam(const ReportedEvent& e, const char* key) { return std::get<int32_t>(*RunFixture::Param(e, key)); }
std::string TextParam(const ReportedEvent& e, const char* key) {
  return std::get<std::string>(*RunFixture::Param(e, key));
}

TEST(GameManagerFormat, KMBMakerWritesTwoDecimalsWithASuffixFromAThousand) {
  struct Case {
    double num;
    const char* text;
  };
  // The suffix is chosen by comparing the signed number with 1000, so -2500 stays unscaled.
  // 1234567 is divided by a million and printed to two decimals as 1.23M.
  for (const Case& c : {Case{0, "0.00"}, Case{12, "12.00"}, Case{999.5, "999.50"}, Case{1000, "1.00K"},
                        Case{1500, "1.50K"}, Case{1234567, "1.23M"}, Case{2500000, "2.50M"},
                        Case{3e9, "3.00B"}, Case{-2500, "-2500.00"}}) {
    EXPECT_EQ(GameManager::KMBMaker(c.num), c.text) << c.num;
  }
}

TEST(GameManagerFormat, SurvivalTimeIsHoursMinutesSecondsWithoutLeadingZeros) {
  // 3725 is 1 x 3600 + 2 x 60 + 5. Fractions are cut off, not rounded: 59.99 stays at 59 seconds
  // and never shows as 60.
  EXPECT_EQ(GameManager::SurvivalTimeText(3725), "1:2:5");
  EXPECT_EQ(GameManager::SurvivalTimeText(125.5f), "0:2:5");
  EXPECT_EQ(GameManager::SurvivalTimeText(59.99f), "0:0:59");
}

TEST_F(GameManagerTest, StartUpReadsTheSavedMapClampsADamagedOneAndSetsTheSpawnDelay) {
  struct Case {
    int saved;
    int map;
    float delay;
  };
  // Saved index 9 is pulled down to the last map, 3, and -4 up to 0, so mapObjects is never
  // indexed out of range. The delays are exact in binary, which is why plain equality works.
  for (const Case& c : {Case{0, 0, 2.25f}, Case{3, 3, 1.875f}, Case{9, 3, 1.875f}, Case{-4, 0, 2.25f}}) {
    engine.save.SetInt("currentMapIndexKey", c.saved);
    Load();
    EXPECT_EQ(gm().currentMapIndex, c.map) << c.saved;
    EXPECT_EQ(ui().mapViewIndex, c.map);
    EXPECT_TRUE(gm().mapObjects[c.map]->activeSelf());
    EXPECT_EQ(spawner().spawnDelayMax, c.delay);
    EXPECT_EQ(spawner().spawnDelay, c.delay) << "the spawner's clock starts at the map's delay";
  }
}

TEST_F(GameManagerTest, StartUpSetsTheCameraAndReportsLevel1WithTheFirstLevelCount) {
  Load();
  Camera* cam = scene().mainCamera();
  EXPECT_EQ(cam->fieldOfView, 10);
  EXPECT_NEAR(cam->gameObject()->eulerAngles().x, 39, 1e-3);
  EXPECT_EQ(Time().targetFrameRate, 60);
  auto starts = EventsNamed("level_start");
  ASSERT_EQ(starts.size(), 1u);
  // Reported level numbers start at 1, so wave index 0 is level 1.
  EXPECT_EQ(IntParam(*starts[0], "level_number"), 1);
  EXPECT_EQ(IntParam(*starts[0], "level_count"), 1);
  EXPECT_EQ(TextOf(ui().txtWaveNotify), "波次1");
}

TEST_F(GameManagerTest, CardElevenAddsFourToEveryFreeUpgradeChanceAtStartUp) {
  // The key is the base cardActiveStatusKey plus the card's index, 11. It has to be saved before
  // Load, since the chances are worked out at start-up.
  engine.save.SetInt("cardActiveStatusKey11", 1);
  configure = [](GameManager&, EnemySpawner&, UpgradeManager& u, CardManager&) {
    // Entries 4, 5 and 6 feed the attack, defence and utility chances in that order; with the
    // card's 4 added, 1, 2 and 3 become 5, 6 and 7.
    u.utilData[4].initvalue = 1;
    u.utilData[5].initvalue = 2;
    u.utilData[6].initvalue = 3;
  };
  Load();
  EXPECT_EQ(gm().freeAtkChance, 5);
  EXPECT_EQ(gm().freeDefChance, 6);
  EXPECT_EQ(gm().freeUtilChance, 7);
}

TEST_F(GameManagerTest, WaveThirtyWrapsToIndexTwentyWhileTheWaveNumberKeepsCounting) {
  Load();
  gm().waveCount = 29;
  gm().waveCountTemp = 29;
  // Start-up has already reported a level_start, which would make the count below two.
  engine.events.ClearLog();
  gm().WaveIncrease();
  EXPECT_EQ(gm().waveCount, 20);
  EXPECT_EQ(gm().waveCountTemp, 30);
  EXPECT_EQ(TextOf(ui().txtWaveCount), "波次31");
  EXPECT_EQ(TextOf(ui().txtWaveNotify), "波次31");
  auto finishes = EventsNamed("level_finish");
  auto starts = EventsNamed("level_start");
  ASSERT_EQ(finishes.size(), 1u);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(TextParam(*finishes[0], "level_name"), "Level30");
  // The finished wave must be reported before the next one starts.
  EXPECT_LT(finishes[0]->sequence, starts[0]->sequence);
  // The event's number comes from the wrapped index, 20 + 1, while the label shows the waves
  // completed plus one, 31.
  EXPECT_EQ(IntParam(*starts[0], "level_number"), 21);
  EXPECT_EQ(gm().enemyPerWave, gm().QuotaTotal(20));
}

TEST_F(GameManagerTest, TheWaveSkipCardJumpsTwoAndStillWraps) {
  struct Case {
    bool card;
    int from;
    int index;
  };
  // Passing the end lands on index 20 whatever the overshoot: 28 + 2 and 29 + 2 both give 20, not
  // 20 and 21. The last case has a full skip chance but no card, and so advances by one.
  for (const Case& c : {Case{true, 28, 20}, Case{true, 29, 20}, Case{true, 5, 7}, Case{false, 28, 29}}) {
    Load();
    if (c.card) Equip(15);
    gm().waveSkipChance = 100;  // every roll skips
    gm().waveCount = c.from;
    gm().waveCountTemp = c.from;
    gm().WaveIncrease();
    EXPECT_EQ(gm().waveCount, c.index) << c.from;
    EXPECT_EQ(gm().waveCountTemp, c.from + (c.card ? 2 : 1));
  }
}

TEST_F(GameManagerTest, TheWaveAdvanceClearsTheWaveCountersButNotTheRunStatistics) {
  Load();
  gm().fighterSpawned = gm().bossKilled = gm().fighterSpecialKilled = 3;
  gm().enemySpawnedThisWave = gm().enemyKilledThisWave = 4;
  gm().killFigh = 9;
  // Marks the power as used, so that the wave advance can be seen giving it back.
  cards().canUseAnkhPower = false;
  gm().WaveIncrease();
  EXPECT_EQ(gm().fighterSpawned + gm().bossKilled + gm().fighterSpecialKilled, 0);
  EXPECT_EQ(gm().enemySpawnedThisWave + gm().enemyKilledThisWave, 0);
  EXPECT_EQ(gm().killFigh, 9);
  EXPECT_TRUE(cards().canUseAnkhPower);
}

TEST_F(GameManagerTest, TheBonusCardCompoundsTheWaveBonusAndInterestIsOnTheBalanceBefore) {
  Load();
  Equip(5);
  gm().waveBonus = 100;
  gm().interestFactor = 5;
  gm().WaveIncrease();
  gm().WaveIncrease();
  float before = gm().coinAmount;
  // The bonus grows by a fifth before it is paid: 120, then 144. The first wave earns no interest
  // on an empty balance and the second earns 5% of 120, which is 6, for a total of 270.
  EXPECT_NEAR(before, 120 + 144 + 0.05f * 120, 1e-3);
  gm().WaveIncrease();
  EXPECT_NEAR(gm().waveBonus, 172.8f, 1e-4);
  EXPECT_NEAR(gm().coinAmount - before, 172.8f + 0.05f * before, 1e-3);
}

TEST_F(GameManagerTest, InterestPaysItsPercentOfTheCoinsOnTopOfTheWaveBonus) {
  Load();
  gm().waveBonus = 10;
  gm().interestFactor = 5;
  gm().waveThunderBonus = 3;
  gm().GiveCoin(1000);
  float thunder = gm().thunderAmount;
  gm().WaveIncrease();
  // 1000 + 10 + 5% of 1000 is 1060. Interest taken after the bonus would give 1060.5.
  EXPECT_FLOAT_EQ(gm().coinAmount, 1060);
  EXPECT_EQ(TextOf(ui().txtCoinAmount), "1.06K");
  EXPECT_FLOAT_EQ(gm().thunderAmount, thunder + 3);
}

TEST_F(GameManagerTest, CurrenciesChangeTheirLabelsAndSaveThunderAndGems) {
  Load();
  int panelChecks = 0;
  // The callback is static and captures a local by reference, so it is cleared at the end of the
  // test; left in place, a later gem gain would write to a dead variable.
  GameManager::checkGemAvailabilityForNewCard = [&panelChecks] { ++panelChecks; };
  Equip(6);
  // What comes before the run (a market gift) is the player's, but no earning of the run.
  gm().GiveThunder(0.5f);
  gm().GiveGem(1);
  EXPECT_FLOAT_EQ(gm().ingameThunderAmount, 0);
  EXPECT_EQ(gm().ingameGemAmount, 0);
  // Card 6 raises thunder gains by 15%, so the 0.5 given arrived as 0.575. Taking that back
  // returns the balance to the fresh install's 200.
  gm().TakeThunder(0.575f);
  gm().TakeGem(1);
  gm().isGameStart = true;
  gm().GiveThunder(10);
  EXPECT_FLOAT_EQ(gm().thunderAmount, 211.5f);
  // The run's tally counts the 10 before the card's increase, while the balance receives 11.5.
  EXPECT_FLOAT_EQ(gm().ingameThunderAmount, 10);
  EXPECT_FLOAT_EQ(engine.save.GetFloat("thunderamountkey"), 211.5f);
  EXPECT_EQ(TextOf(ui().txtThunderAmountHome), "211.50");
  gm().TakeThunder(11.5f);
  EXPECT_EQ(TextOf(ui().txtThunderAmount), "200.00");

  // A gain shows the plain count, a spend the two-decimal form.
  gm().GiveGem(20);
  EXPECT_EQ(TextOf(ui().txtGemAmount), "120");
  EXPECT_EQ(engine.save.GetInt("gemAmountKey"), 120);
  EXPECT_EQ(gm().ingameGemAmount, 20);
  gm().TakeGem(20);
  EXPECT_EQ(TextOf(ui().txtGemAmountHome), "100.00");
  EXPECT_EQ(engine.save.GetInt("gemAmountKey"), 100);
  EXPECT_EQ(panelChecks, 2) << "only a gain asks the card screen to check";
  GameManager::checkGemAvailabilityForNewCard = nullptr;
}

TEST_F(GameManagerTest, AFirstAidChanceOfZeroNeverPlacesAKitEvenOnARollOfZero) {
  Load();
  gm().firstaidChance = 0;
  // SeedWithRolls supplies a seed whose first rolls are the ones listed, which makes the rare roll
  // of 0 certain here.
  Rng().Seed(SeedWithRolls({0}));
  gm().SpawnMedkit();
  for (int i = 0; i < 300; ++i) gm().SpawnMedkit();
  EXPECT_EQ(Count("firstAid"), 0);

  gm().firstaidChance = 100;
  Rng().Seed(SeedWithRolls({-1}));
  gm().SpawnMedkit();
  ASSERT_EQ(Count("firstAid"), 1);
  EXPECT_EQ(Find("firstAid")->position().z, 4) << "at a first-aid point";
  // 499 steps are 9.98 s and two more make 10.02 s, so the check avoids the exact 10 s step, where
  // rounding could fall either way.
  engine.loop.RunFixedSteps(499);
  EXPECT_EQ(Count("firstAid"), 1);
  engine.loop.RunFixedSteps(2);
  EXPECT_EQ(Count("firstAid"), 0) << "removed after 10 s of game time";
}

// Adding up a category's levels shows that one upgrade was granted without depending on which item
// received it.
int LevelSum(const std::vector<int>& levels) {
  int n = 0;
  for (int l : levels) n += l;
  return n;
}

// Unlike the kit, a free upgrade has no lower bound: a roll of 0 grants it even at a chance of 0.
TEST_F(GameManagerTest, FreeUpgradesAreGrantedPerCategoryWhenTheChanceReachesTheRoll) {
  struct Case {
    float chance;
    std::vector<int> rolls;  // attack, defence, utility; -1 is any roll but 0
    int atk, def, util;
  };
  // The categories roll separately. At a chance of 0, the first case gives attack alone the roll
  // of 0 and so upgrades attack alone; the second does the reverse.
  for (const Case& c : {Case{0, {0, -1, -1}, 1, 0, 0}, Case{0, {-1, 0, 0}, 0, 1, 1}, Case{0, {-1, -1, -1}, 0, 0, 0},
                        Case{100, {-1, -1, -1}, 1, 1, 1}}) {
    Load();
    gm().freeAtkChance = gm().freeDefChance = gm().freeUtilChance = c.chance;
    Rng().Seed(SeedWithRolls(c.rolls));
    gm().CheckFreeUpgrade();
    EXPECT_EQ(LevelSum(upgrades().atkLevelsTemp), c.atk);
    EXPECT_EQ(LevelSum(upgrades().defLevelsTemp), c.def);
    EXPECT_EQ(LevelSum(upgrades().utilLevelsTemp), c.util);
    EXPECT_EQ(gm().coinAmount, 0) << "free upgrades cost nothing";
  }
}

TEST_F(GameManagerTest, MapsUnlockOneAfterAnotherByTheWavesOfTheMapBefore) {
  struct Case {
    int map;
    int waves;
    int alreadyOpen;  // maps 1..alreadyOpen are unlocked before
    bool unlockedThisRun;
    int mapTutPending;
    int expect;  // the map unlocked now, or -1
  };
  // The maps need 10, 20 and 30 waves on the map before. Thirty-five waves on map 0 still open
  // just map 1, and 25 there do not open map 2 once map 1 is open. A map already unlocked this run
  // or a pending map tutorial blocks the unlock, and map 3 has no successor.
  for (const Case& c : {Case{0, 9, 0, false, 0, -1}, Case{0, 10, 0, false, 0, 1}, Case{0, 35, 0, false, 0, 1},
                        Case{0, 10, 0, true, 0, -1}, Case{0, 10, 0, false, 1, -1}, Case{0, 25, 1, false, 0, -1},
                        Case{1, 19, 1, false, 0, -1}, Case{1, 20, 1, false, 0, 2}, Case{2, 30, 2, false, 0, 3},
                        Case{3, 45, 3, false, 0, -1}}) {
    // All three entries are rewritten for each case because an unlock in the previous case was
    // saved.
    for (int m = 1; m <= 3; ++m) engine.save.SetInt("mapUnlockStatusKey" + std::to_string(m), m <= c.alreadyOpen);
    engine.save.SetInt("currentMapIndexKey", c.map);
    engine.save.SetInt("canShowMapTutKey", c.mapTutPending);
    Load();
    gm().mapUnlocked = c.unlockedThisRun;
    gm().waveCountTemp = c.waves;
    gm().CheckUnlockNewMap();
    SCOPED_TRACE("map " + std::to_string(c.map) + " waves " + std::to_string(c.waves));
    for (int m = 1; m <= 3; ++m) {
      bool open = m <= c.alreadyOpen || m == c.expect;
      EXPECT_EQ(gm().mapUnlockStatus[m], open ? 1 : 0) << m;
      EXPECT_EQ(engine.save.GetInt("mapUnlockStatusKey" + std::to_string(m)), open ? 1 : 0) << m;
    }
    EXPECT_EQ(ui().newMapUnlockedPopup->activeSelf(), c.expect >= 0);
    EXPECT_EQ(gm().mapUnlocked, c.unlockedThisRun || c.expect >= 0);
    // Unlocking map 1 also marks the map tutorial as pending, which is the state that blocks
    // further unlocks.
    if (c.expect == 1) {
      EXPECT_EQ(engine.save.GetInt("canShowMapTutKey"), 1);
    }
  }
}

TEST_F(GameManagerTest, GameOverFillsTheStatisticsAndSavesOnlyBetterRecords) {
  struct Case {
    int bestBefore;
    int mapBestBefore;
    int waves;
    int bestAfter;
    int mapBestAfter;
  };
  // The overall and per-map records are judged separately: in the second case 35 waves miss the
  // overall best of 40 but beat the map's 12.
  for (const Case& c : {Case{0, 0, 35, 35, 35}, Case{40, 12, 35, 40, 35}, Case{40, 50, 35, 40, 50}}) {
    engine.save.SetInt("currentMapIndexKey", 1);
    engine.save.SetInt("waveCountHighestkey", c.bestBefore);
    engine.save.SetInt("mapBestWavesKey1", c.mapBestBefore);
    Load();
    gm().waveCountTemp = c.waves;
    gm().timeSurvived = 3725;
    gm().killFigh = 12;
    gm().killBoss = 1;
    gm().ingameThunderAmount = 40.5f;
    gm().ingameGemAmount = 3;
    gm().GetGameoverStats();
    EXPECT_EQ(engine.save.GetInt("waveCountHighestkey"), c.bestAfter);
    EXPECT_EQ(engine.save.GetInt("mapBestWavesKey1"), c.mapBestAfter);
    // The run was on map 1, so map 0's record must stay untouched.
    EXPECT_EQ(engine.save.GetInt("mapBestWavesKey0"), 0);
    EXPECT_EQ(gm().waveCountHighest, c.bestBefore) << "the in-memory record waits for the reload";
  }
  EXPECT_EQ(TextOf(ui().txttimeSurvived), "生存时间<color=yellow>1:2:5</color>秒");
  EXPECT_EQ(TextOf(ui().txtwaveSurvived), "波次幸存<color=yellow>35</color>");
  EXPECT_EQ(TextOf(ui().txtkillFigh), "战士<color=yellow>12</color>");
  EXPECT_EQ(TextOf(ui().txtkillBoss), "首领<color=yellow>1</color>");
  EXPECT_EQ(TextOf(ui().txtGameoverThunderAmount), "+40.5");
  EXPECT_EQ(TextOf(ui().txtGameoverGemAmount), "+3");
}

// The interstitial clock counts real seconds of un-paused play only.
TEST_F(GameManagerTest, TheInterstitialComesAfterFortyFiveRealSecondsOfUnpausedPlay) {
  Load();
  gm().isGameStart = true;
  engine.loop.Advance(20);
  // BtnPause is a toggle: this call pauses and the next one resumes, so the 100 seconds between
  // them must not count.
  ui().BtnPause();
  engine.loop.Advance(100);
  ui().BtnPause();
  // 20 + 24.9 leaves the clock at 44.9 s, just short of the limit; the next 0.2 s crosses it.
  engine.loop.Advance(24.9);
  EXPECT_FALSE(gm().surviveIntWatched);
  engine.loop.Advance(0.2);
  EXPECT_TRUE(gm().surviveIntWatched);
  EXPECT_TRUE(ui().paused) << "the game pauses behind the advertisement";
  EXPECT_FALSE(SoundManager::Instance->canPlaySound);
  // Exactly zero, because the clock is reset as the advertisement starts and the pause keeps it
  // from moving.
  EXPECT_EQ(gm().timeSurvivedIntAdCheck, 0);
  EXPECT_NEAR(gm().timeSurvived, 45, 0.05);

  engine.loop.Advance(engine.ads.settings.interstitial.lengthSeconds + 0.1);
  EXPECT_FALSE(gm().surviveIntWatched);
  EXPECT_FALSE(ui().paused);
  EXPECT_EQ(Time().timeScale, UIManager::kSpeeds[0]);
  EXPECT_TRUE(SoundManager::Instance->canPlaySound);
  auto watched = EventsNamed("video_ads_watch");
  ASSERT_FALSE(watched.empty());
  EXPECT_EQ(TextParam(*watched.back(), "placement"), "inter_after_30seconds");
  EXPECT_EQ(TextParam(*watched.back(), "result"), "watched");
}

TEST_F(GameManagerTest, TheInterstitialClockIsRealTimeAtEverySpeedAndAFailedOneResumesAtOnce) {
  Load();
  // With no advertisement to fill the request, the attempt fails straight away.
  engine.ads.settings.fill = false;
  gm().isGameStart = true;
  ui().BtnTimeUp();
  ui().BtnTimeUp();
  ui().BtnTimeUp();
  ASSERT_EQ(Time().timeScale, 5.25f);
  // At 5.25 times speed a clock on game time would reach 45 after about 8.6 real seconds, so
  // silence until 44.9 proves it runs on real time.
  engine.loop.Advance(44.9);
  EXPECT_EQ(EventsNamed("video_ads_watch").size(), 0u);
  engine.loop.Advance(0.2);
  auto watched = EventsNamed("video_ads_watch");
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_EQ(TextParam(*watched[0], "result"), "didn't finish");
  EXPECT_FALSE(ui().paused);
  EXPECT_EQ(Time().timeScale, 5.25f) << "play resumes at the same speed step";
  EXPECT_FALSE(gm().surviveIntWatched);
  EXPECT_LT(gm().timeSurvivedIntAdCheck, 0.2f) << "the next attempt is 45 s away";
}

TEST_F(GameManagerTest, NothingInTheFixedStepRunsBeforeTheRunOrAfterTheFall) {
  Load();
  // Everything is made ready to fire: the shockwave would be due after 1 s and the first enemy at
  // the first step. The 2 s stretches would therefore expose a missing check of either flag.
  upgrades().defUnlockCount = 5;
  gm().shockwaveFrequency = 1;
  engine.loop.RunFixedSteps(100);
  gm().isGameStart = true;
  gm().isGameOver = true;
  engine.loop.RunFixedSteps(100);
  EXPECT_EQ(gm().timeSurvived, 0);
  EXPECT_EQ(gm().shockwaveTime, 0);
  EXPECT_EQ(Count("fighterA") + Count("fighterB"), 0);
}

TEST_F(GameManagerTest, ShockwavesNeedFiveDefenceUnlockStepsAndLastTwoSeconds) {
  Load();
  gm().isGameStart = true;
  // 4.99 lies between step 249 (4.98 s) and step 250 (5.00 s), so accumulated rounding cannot move
  // the firing step.
  gm().shockwaveFrequency = 4.99f;
  upgrades().defUnlockCount = 4;
  engine.loop.RunFixedSteps(1000);
  // Below five unlock steps the clock itself stands still, so no wave is stored up for the moment
  // the fifth step arrives.
  EXPECT_EQ(gm().shockwaveTime, 0);
  EXPECT_FALSE(gm().shockwaveCircle->activeSelf());

  upgrades().defUnlockCount = 5;
  engine.loop.RunFixedSteps(249);
  EXPECT_FALSE(gm().shockwaveCircle->activeSelf());
  engine.loop.RunFixedSteps(1);
  EXPECT_TRUE(gm().shockwaveCircle->activeSelf());
  EXPECT_EQ(gm().shockwaveFX->GetComponent<ParticleEffect>()->plays(), 1);
  // 98 steps are 1.96 s, still inside the 2 s; the two after them reach 2.00 s.
  engine.loop.RunFixedSteps(98);
  EXPECT_TRUE(gm().shockwaveCircle->activeSelf());
  engine.loop.RunFixedSteps(2);
  EXPECT_FALSE(gm().shockwaveCircle->activeSelf()) << "hidden 2 game seconds later";
}

TEST_F(GameManagerTest, TheCameraSwingsIntoBattleAndThenCirclesTheMap) {
  engine.save.SetInt("atklevelkey4", 5);
  Load();
  Camera* cam = scene().mainCamera();
  gm().StartCameraTransition();
  // The tilt goes from the start-up 39 degrees to 45 at once, before a step has run; the field of
  // view is checked at the end of the swing.
  EXPECT_NEAR(cam->gameObject()->eulerAngles().x, 45, 1e-3);
  // The swing takes 5 game seconds: at 4.98 s the rig must still be at rest, and by 5.02 s the
  // view is at 35 and the turning has begun.
  engine.loop.RunFixedSteps(249);
  EXPECT_FALSE(cam->gameObject()->parent()->GetComponent<AutoRotate>()->enabled());
  engine.loop.RunFixedSteps(2);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 35);
  EXPECT_TRUE(cam->gameObject()->parent()->GetComponent<AutoRotate>()->enabled())
      << "the rig above the camera starts turning";
}

}  // namespace
}  // namespace th::test
