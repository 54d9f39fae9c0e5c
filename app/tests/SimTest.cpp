// The bot: a run it plays is the same run every time for a seed and a save, it
// ends with the game-over screen left and the records saved as reported, and a
// run that goes on too long is cut off and reported instead of hanging.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameRegistry.h"
#include "app/Sim.h"
#include "content/DataLoader.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/Log.h"
#include "platform/MemorySaveBackend.h"
#include "run/GameManager.h"
#include "run/SavedState.h"

namespace th {
namespace {

class SimTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    content_ = std::make_shared<const GameContent>(LoadGameData(TH_SOURCE_DIR "/data"));
  }
  static void TearDownTestSuite() { content_.reset(); }
  void SetUp() override { previousSink_ = Log::SetSink([](const std::string&) {}); }
  void TearDown() override { Log::SetSink(previousSink_); }

  // Two runs of the bot in one engine with a fresh save.
  struct Session {
    explicit Session(uint64_t seed) : engine(std::make_unique<MemorySaveBackend>(), seed) {
      RegisterGameScene(engine.loop, content_);
      RegisterGameFields(fields, engine.loop);
    }
    Engine engine;
    FieldRegistry fields;
  };

  static std::shared_ptr<const GameContent> content_;
  Log::Sink previousSink_;
};

std::shared_ptr<const GameContent> SimTest::content_;

std::string WithoutWallClock(SimRunReport r) {
  r.wallSeconds = 0;
  return FormatReport(r, true);
}

TEST_F(SimTest, TheSameSeedAndSaveGiveTheSameRunsWithTheirRecordsSaved) {
  std::string first[2], second[2];
  for (std::string* out : {first, second}) {
    Session s(3);
    SimBot bot(s.engine, s.fields);
    for (int run = 0; run < 2; ++run) {
      SimRunReport r = bot.PlayRun(run + 1, 3 * 3600.0);
      ASSERT_TRUE(r.ended);
      EXPECT_GT(r.waves, 0);
      EXPECT_GT(r.TotalKills(), 0);
      EXPECT_GT(r.realSeconds, r.timeSurvived) << "the countdown and the game-over screen come on top";
      // The scene was reloaded onto the home screen, with the records of the run saved.
      ASSERT_TRUE(GameManager::instance);
      EXPECT_FALSE(GameManager::instance->isGameStart);
      EXPECT_EQ(s.engine.save.GetFloat(SavedState::kThunderAmount, 0), r.thunderAfter);
      EXPECT_EQ(s.engine.save.GetInt(SavedState::kGemAmount, 0), r.gemsAfter);
      EXPECT_GE(r.bestWave, r.waves);
      EXPECT_GE(r.mapBestWave, r.waves);
      out[run] = WithoutWallClock(r);
    }
  }
  EXPECT_EQ(first[0], second[0]);
  EXPECT_EQ(first[1], second[1]);
  EXPECT_NE(first[0], first[1]) << "the second run goes on from where the first left the random source";
}

TEST_F(SimTest, ARunThatDoesNotEndInTimeIsReportedUnfinishedAndTheNextOneStillPlays) {
  Session s(1);
  SimBot bot(s.engine, s.fields);
  SimRunReport cut = bot.PlayRun(1, 30.0);
  EXPECT_FALSE(cut.ended);
  EXPECT_NEAR(cut.realSeconds, 30.0, 0.05);
  EXPECT_NE(FormatReport(cut, false).find("UNFINISHED"), std::string::npos);
  EXPECT_NE(FormatReport(cut, true).find("\"ended\":false"), std::string::npos);

  SimRunReport next = bot.PlayRun(2, 3 * 3600.0);
  EXPECT_TRUE(next.ended);
  EXPECT_EQ(next.waves, next.bestWave) << "the cut run saved no record of its own";
}

}  // namespace
}  // namespace th
