// The bot: a run it plays is the same run every time for a seed and a save, it
// ends with the game-over screen left and the records saved as reported, and a
// run that goes on too long is cut off and reported instead of hanging. Its
// strategies are as repeatable, buying in a run spends coins on upgrades, and
// the home-screen visit between runs spends thunder on saved workshop levels.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

  // Plays `runs` runs from a fresh save; their reports without the wall clock.
  static std::vector<std::string> PlaySession(uint64_t seed, const SimPlay& play, int runs);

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

TEST_F(SimTest, ARunThatReachesTheWaveBoundIsReportedEndlessAndTheNextOneStillPlays) {
  Session s(1);
  SimBot bot(s.engine, s.fields);
  SimRunReport cut = bot.PlayRun(1, 3 * 3600.0, 2);
  EXPECT_FALSE(cut.ended);
  EXPECT_TRUE(cut.endless);
  EXPECT_EQ(cut.waves, 2);
  EXPECT_NE(FormatReport(cut, false).find("ENDLESS"), std::string::npos);
  EXPECT_NE(FormatReport(cut, true).find("\"ended\":false,\"endless\":true"), std::string::npos);

  SimRunReport next = bot.PlayRun(2, 3 * 3600.0);
  EXPECT_TRUE(next.ended);
  EXPECT_FALSE(next.endless);
  EXPECT_EQ(FormatReport(next, true).find("endless"), std::string::npos);
}

TEST_F(SimTest, AProbeAddsTheLevelsItsThunderBuysAtWorkshopPricesToOpenItemsOnly) {
  const GameData& data = content_->data;
  // The levels a sum buys from level 0 at the workshop's prices (the first whatever it costs).
  auto levelsFor = [](const UpgradeData& item, double thunder) {
    int levels = 0;
    double spent = 0;
    while (levels == 0 || spent + item.price + item.priceIncrementInGame * levels <= thunder) {
      spent += item.price + item.priceIncrementInGame * levels;
      ++levels;
    }
    return levels;
  };
  struct Case {
    const char* probe;
    int defUnlocked;
    int orbs;
    bool open;
    int levels;
  };
  const Case cases[] = {
      {"atk:1:1000", 0, 0, true, levelsFor(data.upgrades.atk[1], 1000)},
      {"atk:3:1", 0, 0, true, 1},                  // one level however little the thunder
      {"atk:4:1000", 0, 0, false, 0},              // attack group 3 needs an unlock step
      {"def:2:1000", 0, 0, false, 0},              // defence group 2 likewise
      {"def:2:1000", 1, 0, true, levelsFor(data.upgrades.def[2], 1000)},
      {"def:9:1000000", 4, 5, true, 1},            // the sixth orb is the last
      {"def:9:1000000", 4, 6, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    Engine engine(std::make_unique<MemorySaveBackend>(), 1);
    engine.save.SetInt(SavedState::kDefUnlocked, c.defUnlocked);
    engine.save.SetInt(SavedState::kOrbCount, c.orbs);
    SimProbe probe;
    ASSERT_TRUE(ParseProbe(c.probe, probe));
    const SimProbeReport r = ApplyProbe(probe, data, engine.save);
    EXPECT_EQ(r.open, c.open);
    EXPECT_EQ(r.levels, c.levels);
    const char* base = probe.category == 0 ? SavedState::kAtkLevel : SavedState::kDefLevel;
    EXPECT_EQ(engine.save.GetInt(SavedState::Indexed(base, probe.index), 0), c.levels);
    if (c.levels > 0) {
      EXPECT_GT(r.spent, 0);
    }
  }
  SimProbe p;
  for (const char* bad : {"atk:1", "gun:1:10", "atk:x:10", "atk:1:0", "atk:-1:10", "atk:1:10x", "atk:0:inf",
                          "atk:0:1e308", "atk:0:nan", "atk:0:1e31"}) {
    EXPECT_FALSE(ParseProbe(bad, p)) << bad;
  }
  // The most thunder a player can hold buys up to the highest level the game reads back, and a
  // stored level beyond it counts as that level.
  const std::string key = SavedState::Indexed(SavedState::kAtkLevel, 0);
  ASSERT_TRUE(ParseProbe("atk:0:1e30", p));
  for (const auto& [stored, levels] : {std::pair{SavedState::kMaxLevel - 2, 2}, std::pair{2147483647, 0}}) {
    SCOPED_TRACE(stored);
    Engine engine(std::make_unique<MemorySaveBackend>(), 1);
    engine.save.SetInt(key, stored);
    const SimProbeReport r = ApplyProbe(p, data, engine.save);
    EXPECT_EQ(r.levels, levels);
    EXPECT_EQ(engine.save.GetInt(key, 0), SavedState::kMaxLevel);
  }
}

// A disk that takes the first write and refuses every later one, as a disk that fills up.
class FillingDisk : public SaveBackend {
 public:
  SaveLoadResult Load() override { return {}; }
  bool Store(std::string_view bytes, std::string& error) override {
    if (!first_.empty()) {
      error = "no space left on the test disk";
      return false;
    }
    first_ = bytes;
    return true;
  }
  std::string KeepAside(std::string_view, std::string& error) override {
    error = "no space left on the test disk";
    return "";
  }
  std::string Describe() const override { return "test disk"; }

 private:
  std::string first_;
};

TEST_F(SimTest, ProgressThatCouldNotBeSavedMakesTheProgramFail) {
  // The save goes to the disk as each run ends: the first run's write is taken, the second's not.
  SimOptions options;
  options.runs = 2;
  options.seed = 2;
  options.saveDir = ::testing::TempDir();
  options.openSave = [] { return std::make_unique<FillingDisk>(); };
  std::ostringstream out, err;
  EXPECT_EQ(RunSim(options, content_->data, out, err), 2);
  EXPECT_NE(out.str().find("run 2"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("not saved: no space left on the test disk"), std::string::npos) << err.str();

  options.openSave = [] { return std::make_unique<MemorySaveBackend>(); };
  std::ostringstream out2, err2;
  EXPECT_EQ(RunSim(options, content_->data, out2, err2), 0) << err2.str();
}

std::vector<std::string> SimTest::PlaySession(uint64_t seed, const SimPlay& play, int runs) {
  Session s(seed);
  SimBot bot(s.engine, s.fields, play);
  std::vector<std::string> out;
  for (int run = 1; run <= runs; ++run) out.push_back(WithoutWallClock(bot.PlayRun(run, 3 * 3600.0)));
  return out;
}

TEST_F(SimTest, EveryWayOfPlayingGivesTheSameRunsForTheSameSeedAndSave) {
  SimPlay greedy;
  greedy.strategy = BotStrategy::Greedy;
  greedy.tapKits = true;
  SimPlay balanced;
  balanced.strategy = BotStrategy::Balanced;
  balanced.revive = true;
  balanced.doubleReward = true;
  balanced.progression = BotStrategy::Balanced;
  SimPlay shopper;
  shopper.progression = BotStrategy::Greedy;
  for (const SimPlay& play : {greedy, balanced, shopper}) {
    const std::vector<std::string> first = PlaySession(7, play, 1);
    EXPECT_EQ(first, PlaySession(7, play, 1)) << BotStrategyName(play.strategy) << " / "
                                               << BotStrategyName(play.progression);
  }
}

TEST_F(SimTest, BuyingInARunSpendsCoinsOnUpgradesAndWatchingBuysNothing) {
  struct Case {
    BotStrategy strategy;
    bool buys;
  };
  for (const Case& c : {Case{BotStrategy::None, false}, Case{BotStrategy::Greedy, true},
                        Case{BotStrategy::Balanced, true}}) {
    Session s(2);
    SimPlay play;
    play.strategy = c.strategy;
    SimBot bot(s.engine, s.fields, play);
    SimRunReport r = bot.PlayRun(1, 3 * 3600.0);
    ASSERT_TRUE(r.ended);
    const int bought = r.bought[0] + r.bought[1] + r.bought[2];
    EXPECT_EQ(bought > 0, c.buys) << BotStrategyName(c.strategy);
    if (c.strategy == BotStrategy::Balanced) {
      // The categories take turns: none is more than one purchase ahead of the next.
      EXPECT_LE(r.bought[1], r.bought[0]);
      EXPECT_LE(r.bought[2], r.bought[1]);
      EXPECT_GE(r.bought[2], r.bought[0] - 1);
    }
    const std::string line = FormatReport(r, false);
    EXPECT_NE(line.find("bought atk " + std::to_string(r.bought[0]) + " def "), std::string::npos) << line;
  }
}

TEST_F(SimTest, TheHomeVisitSpendsThunderOnWorkshopLevelsThatAreSavedAtOnce) {
  for (BotStrategy progression : {BotStrategy::Greedy, BotStrategy::Balanced}) {
    Session s(4);
    SimPlay play;
    play.progression = progression;
    SimBot bot(s.engine, s.fields, play);
    SimRunReport r = bot.PlayRun(1, 3 * 3600.0);
    ASSERT_TRUE(r.visitedHome);
    const HomePurchases& h = r.home;
    EXPECT_FLOAT_EQ(h.thunderBefore, SavedState::kThunderOnFreshInstall);
    EXPECT_LT(h.thunderAfter, h.thunderBefore) << BotStrategyName(progression);
    EXPECT_EQ(h.giftGems, 20) << "the market's free gift is taken";
    EXPECT_FALSE(h.cardsUnlocked.empty());
    EXPECT_EQ(h.cardsUnlocked.front(), 0) << "the first card ever is card 0";
    EXPECT_EQ(h.equipped, std::vector<int>{0}) << "one slot bought and the card put in it";
    // Every level and step bought is in the save, and the thunder left is what was saved.
    const char* const levelKeys[3] = {SavedState::kAtkLevel, SavedState::kDefLevel, SavedState::kUtilLevel};
    const char* const unlockKeys[3] = {SavedState::kAtkUnlocked, SavedState::kDefUnlocked, SavedState::kUtilUnlocked};
    for (int c = 0; c < 3; ++c) {
      int saved = 0;
      for (int i = 0; i < 16; ++i) saved += s.engine.save.GetInt(SavedState::Indexed(levelKeys[c], i), 0);
      EXPECT_EQ(saved, static_cast<int>(h.levels[c].size())) << "category " << c;
      EXPECT_EQ(s.engine.save.GetInt(unlockKeys[c], 0), h.unlocks[c]) << "category " << c;
    }
    // The run's thunder came on top of what the visit left.
    EXPECT_FLOAT_EQ(r.thunderAfter, h.thunderAfter + r.thunderGained);
    EXPECT_EQ(s.engine.save.GetFloat(SavedState::kThunderAmount, 0), r.thunderAfter);
  }
}

}  // namespace
}  // namespace th
