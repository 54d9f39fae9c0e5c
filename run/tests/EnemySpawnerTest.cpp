// The spawner: its game-time clock, the choice among the kinds with room, the
// boss's entry, the wave bar and the hand-over to the wave advance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/SavedState.h"
#include "run/tests/RunFixture.h"

namespace th::test {
namespace {

using EnemySpawnerTest = RunFixture;

// Names of the enemy templates in the draw order of the kinds.
const char* const kKindNames[EnemySpawner::kKindCount] = {"fighterA", "tank",  "shotgun",       "shieldBearer",
                                                          "sniper",   "boss", "fighterSpecial"};

// Gives the quota array of a kind by its index in kKindNames, as a reference so that a test can
// write into the manager. The local table holds pointers alone, so the reference outlives it; kind
// must lie in 0 to kKindCount - 1.
std::vector<int>& Quota(GameManager& g, int kind) {
  std::vector<int>* quotas[] = {&g.fighterPerWave, &g.tankPerWave, &g.shotgunPerWave, &g.shieldBearerPerWave,
                                &g.sniperPerWave,  &g.bossPerWave, &g.fighterSpecialPerWave};
  return *quotas[kind];
}
// The matching counter for the same index. The header declares bossSpawned before sniperSpawned,
// so the table names each member to keep the sniper at 4 and the boss at 5, in step with Quota and
// kKindNames.
int& Spawned(GameManager& g, int kind) {
  int* counters[] = {&g.fighterSpawned, &g.tankSpawned, &g.shotgunSpawned,       &g.shieldbearerSpawned,
                     &g.sniperSpawned,  &g.bossSpawned, &g.fighterSpecialSpawned};
  return *counters[kind];
}

TEST_F(EnemySpawnerTest, TheOnlyKindWithRoomIsTheOneSpawned) {
  for (int open = 0; open < EnemySpawner::kKindCount; ++open) {
    configure = [](GameManager& g, EnemySpawner&, UpgradeManager&, CardManager&) {
      // One of each of the seven kinds makes a wave of 7, so a kind is full as soon as its counter
      // is 1.
      for (int k = 0; k < EnemySpawner::kKindCount; ++k) Quota(g, k)[0] = 1;
    };
    Load();
    for (int k = 0; k < EnemySpawner::kKindCount; ++k) Spawned(gm(), k) = k == open ? 0 : 1;
    // Six of seven are out, in agreement with the six counters set to 1, which leaves room for
    // exactly one more enemy.
    gm().enemySpawnedThisWave = 6;
    spawner().Spawn();
    EXPECT_EQ(Spawned(gm(), open), 1) << kKindNames[open];
    EXPECT_EQ(gm().enemySpawnedThisWave, 7);
    // The fighter comes in two looks, fighterA or fighterB, so for kind 0 either one counts.
    EXPECT_EQ(Count(kKindNames[open]) + (open == 0 ? Count("fighterB") : 0), 1) << kKindNames[open];
    EXPECT_EQ(Count("spawnFX"), 1);
  }
}

TEST_F(EnemySpawnerTest, AWaveOfThreeFightersAndABossSpawnsExactlyThoseOnTheClockThenWaitsForTheAdvance) {
  configure = [](GameManager& g, EnemySpawner&, UpgradeManager&, CardManager&) {
    g.fighterPerWave[0] = 3;
    g.bossPerWave[0] = 1;
  };
  Load();
  // The total of 4 also proves that the other five quotas of this wave are 0, so no other kind can
  // take a turn.
  ASSERT_EQ(gm().enemyPerWave, 4);
  gm().isGameStart = true;
  Image* bar = ImageOf(ui().imgWaveBar);
  // The clock starts full: the first enemy comes at the first step, the others
  // every 2.25 game seconds (113 steps of 0.02).
  std::vector<int> spawnSteps;
  // 1000 steps are 20 game seconds, far beyond the fourth spawn at step 340, so a fifth enemy
  // would show up in the list.
  for (int step = 1; step <= 1000; ++step) {
    int before = gm().enemySpawnedThisWave;
    float fillBefore = bar->fillAmount;
    engine.loop.RunFixedSteps(1);
    if (gm().enemySpawnedThisWave != before) {
      spawnSteps.push_back(step);
      if (step > 1) {
        // The fill is read before the step that spawns, when the bar has had a whole delay to
        // reach its mark: 0.25 before the second enemy, 0.5 before the third.
        EXPECT_FLOAT_EQ(fillBefore, 0.25f * before) << "the bar fills a quarter per spawn";
      }
    }
  }
  EXPECT_EQ(spawnSteps, (std::vector<int>{1, 114, 227, 340}));
  EXPECT_EQ(Count("fighterA") + Count("fighterB"), 3);
  EXPECT_EQ(Count("boss"), 1);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1);
  // The last spawn is at step 340, and the 660 steps after it add 13.2 seconds to the clock.
  EXPECT_GT(spawner().spawnDelay, 13) << "the clock keeps counting while the wave is out";

  // The last death advances the wave; the next wave's first enemy comes at once.
  gm().enemyKilledThisWave = 4;
  // The advance sets the spawn counters back to 0 while the clock is already past its delay, so a
  // single step is enough for the next enemy.
  gm().WaveIncrease();
  engine.loop.RunFixedSteps(1);
  EXPECT_EQ(gm().enemySpawnedThisWave, 1);
  EXPECT_EQ(Count("fighterA") + Count("fighterB"), 4);
}

// Once a run has completed the data's number of waves, every quota grows by the data's percent per
// further wave completed, rounded down: the endless waves come round harder each lap. The spawner spawns
// exactly the grown count, and the wave's total is the sum of the grown quotas.
TEST_F(EnemySpawnerTest, PastTheGrowthStartEveryQuotaGrowsByThePercentPerWave) {
  struct Case {
    int growth, after, wavesDone, fighters, bosses;
  };
  for (const Case& c : {Case{8, 20, 0, 10, 1}, Case{8, 20, 20, 10, 1}, Case{8, 20, 21, 10, 1},
                        Case{8, 20, 30, 18, 1}, Case{8, 20, 33, 20, 2}, Case{15, 25, 25, 10, 1},
                        Case{15, 25, 30, 17, 1}, Case{0, 20, 90, 10, 1}, Case{100, 20, 1'000'000, 10'000, 10'000}}) {
    SCOPED_TRACE(std::to_string(c.growth) + "% after " + std::to_string(c.after) + ", " +
                 std::to_string(c.wavesDone) + " waves done");
    configure = [&c](GameManager& g, EnemySpawner&, UpgradeManager&, CardManager&) {
      g.fighterPerWave[0] = 10;
      g.bossPerWave[0] = 1;
      g.endlessGrowthPercent = c.growth;
      g.endlessGrowthAfter = c.after;
    };
    Load();
    gm().waveCountTemp = c.wavesDone;
    EXPECT_EQ(gm().WaveQuota(gm().fighterPerWave, 0), c.fighters);
    EXPECT_EQ(gm().WaveQuota(gm().bossPerWave, 0), c.bosses);
    EXPECT_EQ(gm().QuotaTotal(0), c.fighters + c.bosses);
    if (c.fighters > 100) continue;  // the ceiling case checks the count only
    gm().enemyPerWave = gm().QuotaTotal(0);
    for (int i = 0; i < c.fighters + c.bosses + 3; ++i) spawner().Spawn();
    EXPECT_EQ(gm().fighterSpawned, c.fighters);
    EXPECT_EQ(gm().bossSpawned, c.bosses);
  }
}

// A script may set a quota and the waves completed as high as their fields hold: the grown quota
// is then the ceiling, never a count wrapped round past what 64 bits hold.
TEST_F(EnemySpawnerTest, TheHighestQuotaAtTheHighestWaveGrowsOnlyToTheCeiling) {
  configure = [](GameManager& g, EnemySpawner&, UpgradeManager&, CardManager&) {
    g.fighterPerWave[0] = SavedState::kMaxCount;
    g.endlessGrowthPercent = 100;
    g.endlessGrowthAfter = GameManager::kWaveIndexLoop;
  };
  Load();
  gm().waveCountTemp = SavedState::kMaxWave;
  EXPECT_EQ(gm().WaveQuota(gm().fighterPerWave, 0), GameManager::kMaxQuota);
}

TEST_F(EnemySpawnerTest, TheBossWalksInAtGroundHeightAndShowsTheBossPanel) {
  configure = [](GameManager& g, EnemySpawner&, UpgradeManager&, CardManager&) {
    g.fighterPerWave[0] = 0;
    g.bossPerWave[0] = 1;
  };
  Load();
  spawner().BossSpawn();
  GameObject* b = Find("boss");
  ASSERT_NE(b, nullptr);
  // The height is the boss's own, while the horizontal place comes from the spawn point.
  EXPECT_EQ(b->position().y, -0.8f);
  EXPECT_EQ(b->position().z, 25) << "the spawn point's horizontal place";
  EXPECT_TRUE(ui().panelBoss->activeSelf());
  EXPECT_TRUE(ui().bossComing->activeSelf());
  // The first call used up the quota of 1. BossSpawn checks it itself, so a direct call cannot
  // exceed it either.
  spawner().BossSpawn();
  EXPECT_EQ(Count("boss"), 1) << "a full quota spawns nothing";
}

TEST_F(EnemySpawnerTest, TheFirstEnemyWaitsOnlyForWhatTheRunsDelayAddsToTheMapsDelay) {
  struct Case {
    float runDelay;
    int firstStep;
  };
  // The clock starts at the map's 2.25. With a run delay of 3.0 it lacks 0.75 seconds, which is
  // 37.5 steps of 0.02, so the enemy comes at step 38; a delay of 2.25 or less is already met at
  // step 1.
  for (const Case& c : {Case{2.25f, 1}, Case{1.5f, 1}, Case{3.0f, 38}}) {
    Load();
    ASSERT_EQ(spawner().spawnDelay, 2.25f);
    spawner().spawnDelayMax = c.runDelay;
    gm().isGameStart = true;
    // For a first step of 1 this runs no steps and just confirms that nothing has spawned yet.
    engine.loop.RunFixedSteps(c.firstStep - 1);
    EXPECT_EQ(gm().enemySpawnedThisWave, 0) << c.runDelay;
    engine.loop.RunFixedSteps(1);
    EXPECT_EQ(gm().enemySpawnedThisWave, 1) << c.runDelay;
  }
}

TEST_F(EnemySpawnerTest, TheDelayScheduleFollowsTheWavesCompletedFromWaveTwenty) {
  struct Case {
    int waves;
    float delay;
  };
  Load();
  // The cases sit on both sides of each change: 19 and 20, 29 and 30, 59 and 60. Below 20 the
  // map's own delay stays, and 400 shows that it stops falling at 1.25.
  for (const Case& c : {Case{0, 2.0f}, Case{19, 2.0f}, Case{20, 1.95f}, Case{29, 1.95f}, Case{30, 1.8f},
                        Case{45, 1.65f}, Case{59, 1.5f}, Case{60, 1.25f}, Case{400, 1.25f}}) {
    spawner().spawnDelayMax = 2.0f;  // map 2's delay
    spawner().ApplySpawnDelaySchedule(c.waves);
    EXPECT_EQ(spawner().spawnDelayMax, c.delay) << c.waves;
  }
  // The wave advance applies it from the new count.
  gm().waveCountTemp = 19;
  gm().WaveIncrease();
  EXPECT_EQ(spawner().spawnDelayMax, 1.95f);
}

}  // namespace
}  // namespace th::test
