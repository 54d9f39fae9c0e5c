// A save can hold any value a damaged or edited file holds. The scene "Game" reads every stored
// level, count, record and currency into the range it can use, with one log line each, and the
// arithmetic on them stays inside its type: no wrapped counter, no negative price, no "nan".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "content/DataLoader.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MemorySaveBackend.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "run/SavedState.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "upgrades/UpgradeManager.h"
#include "workshop/UpgradeWorkshopPanel.h"

namespace th {
namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Order matters in each test: put values into engine.save, call Load, then use the accessors. They
// dereference singletons and the player that belong to the loaded scene, and values written after
// Load reach the game only with the next Load.
class StoredValueRangeTest : public ::testing::Test {
 protected:
  // The game data is read from disk once for the suite and shared as const, so no test can change
  // it for the next one.
  static void SetUpTestSuite() {
    content_ = std::make_shared<const GameContent>(LoadGameData(TH_SOURCE_DIR "/data"));
  }
  static void TearDownTestSuite() { content_.reset(); }

  void SetUp() override {
    // The sink captures this, so TearDown has to put the previous one back before the fixture is
    // destroyed; a later log line would otherwise write into a dead log_.
    previousSink_ = Log::SetSink([this](const std::string& line) { log_.push_back(line); });
    RegisterGameScene(engine.loop, content_);
  }
  void TearDown() override { Log::SetSink(previousSink_); }

  void Load() { ASSERT_TRUE(engine.loop.LoadScene(kGameSceneName)); }
  GameManager& gm() { return *GameManager::instance; }
  UpgradeManager& upgrades() { return *UpgradeManager::instance; }
  UIManager& ui() { return *UIManager::instance; }
  PlayerHealth& tower() { return *gm().player->GetComponent<PlayerHealth>(); }
  // Counts matching log lines, so the tests depend on the wording "save: <key> held". The " held"
  // right after the key keeps a key from also matching a longer one that starts the same way.
  int LinesAbout(const std::string& key) const {
    int n = 0;
    for (const std::string& line : log_) n += line.find("save: " + key + " held") != std::string::npos;
    return n;
  }

  static std::shared_ptr<const GameContent> content_;
  // GoogleTest builds a new fixture for each test, so no stored value carries over between tests.
  // Within one test the save outlives repeated calls of Load.
  Engine engine{std::make_unique<MemorySaveBackend>(), 7};
  std::vector<std::string> log_;
  Log::Sink previousSink_;
};

std::shared_ptr<const GameContent> StoredValueRangeTest::content_;

TEST_F(StoredValueRangeTest, ExtremeIntegersAreBroughtIntoRangeWithOneLineEach) {
  struct Stored {
    std::string key;
    int32_t held;
    int32_t expected;  // what the game plays with
  };
  // Values below the range come up to 0 (-5, -7, kIntMin) and values above it come down to that
  // key's own maximum.
  const std::vector<Stored> stored = {
      {SavedState::kGemAmount, kIntMin, 0},
      {SavedState::kWaveCountHighest, kIntMax, SavedState::kMaxWave},
      {SavedState::Indexed(SavedState::kMapBestWaves, 0), -5, 0},
      {SavedState::Indexed(SavedState::kDefLevel, 0), kIntMax, SavedState::kMaxLevel},
      {SavedState::Indexed(SavedState::kAtkLevel, 0), kIntMax, SavedState::kMaxLevel},
      {SavedState::Indexed(SavedState::kAtkLevel, 2), kIntMax, SavedState::kMaxLevel},
      {SavedState::Indexed(SavedState::kUtilLevel, 1), -7, 0},
  };
  for (const Stored& s : stored) engine.save.SetInt(s.key, s.held);
  Load();

  EXPECT_EQ(gm().gemAmount, 0);
  EXPECT_EQ(gm().waveCountHighest, SavedState::kMaxWave);
  EXPECT_EQ(gm().mapBestWaves[0], 0);
  EXPECT_EQ(upgrades().defLevels[0], SavedState::kMaxLevel);
  EXPECT_EQ(upgrades().atkLevels[0], SavedState::kMaxLevel);
  EXPECT_EQ(upgrades().utilLevels[1], 0);
  for (const Stored& s : stored) EXPECT_GE(LinesAbout(s.key), 1) << s.key;
  EXPECT_EQ(LinesAbout(SavedState::kGemAmount), 1);

  // The values computed from the top levels are finite and the health label is a number.
  EXPECT_TRUE(std::isfinite(tower().maxHeatlh) && tower().maxHeatlh > 0);
  // A minus sign in the label would mean that health computed from the top level had turned
  // negative.
  EXPECT_EQ(TextOf(ui().txtHealthAmount).find('-'), std::string::npos) << TextOf(ui().txtHealthAmount);
  EXPECT_GT(gm().player->GetComponent<PlayerShoot>()->damage, 0.0f);
  // The label shows the map's best wave plus one: the stored -5 is read as 0 and shown as 1.
  EXPECT_EQ(TextOf(ui().txtMaxWave), "最佳波次：1");
}

TEST_F(StoredValueRangeTest, CountersAtTheirCeilingStayThere) {
  engine.save.SetInt(SavedState::kGemAmount, kIntMax);
  engine.save.SetInt(SavedState::kLevelCount, kIntMax);
  engine.save.SetInt(SavedState::Indexed(SavedState::kMapBestWaves, 0), kIntMax);
  Load();
  EXPECT_EQ(gm().gemAmount, SavedState::kMaxGems);
  // The balance is already at kMaxGems, so a plain 32-bit sum with kIntMax would overflow; the
  // gift has to leave it unchanged.
  gm().GiveGem(kIntMax);
  EXPECT_EQ(gm().gemAmount, SavedState::kMaxGems);
  // The save began with kIntMax and now holds the limited amount, so the next load finds a value
  // in range.
  EXPECT_EQ(engine.save.GetInt(SavedState::kGemAmount), SavedState::kMaxGems);
  // The map record is shown as the wave after it, which still fits.
  EXPECT_EQ(TextOf(ui().txtMaxWave), "最佳波次：" + std::to_string(SavedState::kMaxWave + 1));
  AnalyticsService::LevelStart("Level1", false);
  // This counter's ceiling is the type's own maximum: one more would wrap to kIntMin.
  EXPECT_EQ(engine.save.GetInt(SavedState::kLevelCount), kIntMax);

  // A level at the ceiling stays there when bought again.
  int level = SavedState::kMaxLevel;
  EXPECT_EQ(UpgradeManager::RaiseLevel(level), SavedState::kMaxLevel);
}

TEST_F(StoredValueRangeTest, ThunderThatIsNotANumberReadsAsTheFreshInstallAmount) {
  // Paired by index with expected. NaN and both infinities give the fresh-install amount, even
  // minus infinity, which is below the range. Finite values go to the nearest bound: -50 to 0, and
  // 3e38, still under the float maximum of about 3.4e38, to the ceiling.
  const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -50.0f, 3e38f};
  const float expected[] = {SavedState::kThunderOnFreshInstall, SavedState::kThunderOnFreshInstall,
                            SavedState::kThunderOnFreshInstall, 0.0f, SavedState::kCurrencyCeiling};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Each pass loads the scene again on the same engine and expects exactly one line, so lines
    // from the pass before must go.
    log_.clear();
    engine.save.SetFloat(SavedState::kThunderAmount, cases[i]);
    Load();
    EXPECT_EQ(gm().thunderAmount, expected[i]);
    EXPECT_EQ(LinesAbout(SavedState::kThunderAmount), 1);
    const std::string label = TextOf(ui().txtThunderAmountHome);
    EXPECT_EQ(label.find("nan"), std::string::npos) << label;
    EXPECT_EQ(label.find("inf"), std::string::npos) << label;
  }
}

TEST_F(StoredValueRangeTest, NegativeWorkshopLevelsPriceLikeLevelZeroAndPurchasesCostThunder) {
  engine.save.SetInt(SavedState::Indexed(SavedState::kAtkLevel, 0), -1'000'000);
  engine.save.SetFloat(SavedState::kThunderAmount, 100.0f);
  Load();
  UpgradeWorkshopPanel& shop = *UpgradeWorkshopPanel::instance;
  EXPECT_EQ(upgrades().atkLevels[0], 0);
  // With the level read as 0, the price is the base cost itself.
  EXPECT_EQ(upgrades().AtkPriceHome(0), upgrades().atkCostHome[0]);
  float before = gm().thunderAmount;
  for (int tap = 0; tap < 3; ++tap) shop.UpgradeAttack(0);
  // An unchanged balance passes too, for taps that buy nothing; a negative price would raise the
  // balance and fail here.
  EXPECT_LE(gm().thunderAmount, before);
}

TEST(CurrencyArithmetic, BalancesSaturateAtTheCeiling) {
  // No scene is loaded here. The engine is declared before gm so that it outlives it, and its save
  // receives the thunder balance checked at the end.
  Engine engine{std::make_unique<MemorySaveBackend>(), 1};
  GameManager gm;
  gm.coinAmount = 8.8e29f;
  // Each pass adds half the balance. Growing by 1.5 from 8.8e29 without a ceiling, it would pass
  // the float maximum after about 49 passes and become infinite, so 100 are enough to show the
  // limit.
  for (int wave = 0; wave < 100; ++wave) gm.GiveCoin(gm.coinAmount * 0.5f);
  EXPECT_EQ(gm.coinAmount, SavedState::kCurrencyCeiling);
  gm.GiveThunder(std::numeric_limits<float>::max());
  // Two float maximums add up to infinity in float, so the sum must be limited as well as each
  // gift.
  gm.GiveThunder(std::numeric_limits<float>::max());
  EXPECT_EQ(gm.thunderAmount, SavedState::kCurrencyCeiling);
  EXPECT_EQ(engine.save.GetFloat(SavedState::kThunderAmount), SavedState::kCurrencyCeiling);
}

TEST(CurrencyLabels, PastAThousandBillionTheSuffixesGoOn) {
  // Values are double because 1e40 doesn't fit a float. Each step of 1000 moves to the next
  // suffix: 999.99e9 is still B, 1e12 is 1.00T. Dc, for 1e33, is the last, so 1e40 shows as
  // 10000000.00Dc. Negative amounts keep their full digits without a suffix, and NaN reads as
  // 0.00.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {999.5, "999.50"},          {1000, "1.00K"},         {1234567, "1.23M"},        {3e9, "3.00B"},
      {999.99e9, "999.99B"},      {1e12, "1.00T"},         {2.5e15, "2.50Qa"},        {87956887634785866749050880.0e9, "87.96Dc"},
      {-2500, "-2500.00"},        {1e40, "10000000.00Dc"}, {std::nan(""), "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameManager::KMBMaker(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace th
