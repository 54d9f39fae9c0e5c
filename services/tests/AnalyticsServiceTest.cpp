// The analytics catalogue: level events with the saved level counter, the
// advertisement reports the service hooks feed, parameter order, the debug
// lines, and the social SDK's start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/tests/ScreenRig.h"

using namespace th;
using th::test::ScreenRig;

namespace {

// Keeps the parameters in the order they were sent, so a test can compare the whole list and catch
// a swapped, missing or extra key at once.
std::vector<std::string> Keys(const EventParams& p) {
  std::vector<std::string> keys;
  for (const auto& kv : p) keys.push_back(kv.first);
  return keys;
}
// Returns the first parameter with this key, read as V. A missing key fails the test but still
// gives a default value, so the checks after it run too. V must be the exact type the event
// stored: std::get throws on another one, so level_count is read as int32_t and price as float.
template <class V>
V Param(const ReportedEvent& e, const std::string& key) {
  for (const auto& kv : e.params) {
    if (kv.first == key) return std::get<V>(kv.second);
  }
  ADD_FAILURE() << e.name << " has no " << key;
  return V{};
}

}  // namespace

// Loading the scene is enough to send both events checked here; the test itself calls no reporting
// operation.
TEST(AnalyticsTest, TheFirstLevelStartOfAFreshInstallCountsOneAndNamesTheMap) {
  ScreenRig rig;
  rig.Load();
  auto starts = rig.EventsNamed("level_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(Keys(starts[0].params),
            (std::vector<std::string>{"level_number", "level_name", "level_random", "level_count"}));
  EXPECT_EQ(Param<int32_t>(starts[0], "level_number"), 1);
  EXPECT_EQ(Param<std::string>(starts[0], "level_name"), "地图0");
  EXPECT_EQ(Param<bool>(starts[0], "level_random"), false);
  EXPECT_EQ(Param<int32_t>(starts[0], "level_count"), 1);
  // The default of -1 tells a counter that was never saved from a real count. The event's
  // level_count and the saved value must agree, both 1 after the first start.
  EXPECT_EQ(rig.engine.save.GetInt("level_count", -1), 1);
  // The debug line names Level1 where the event's level_name carries the map's name, so the two
  // texts are checked separately.
  EXPECT_TRUE(rig.Logged("analytics_service: LevelStart: levelName: Level1 level_random: False count 1"));

  auto technical = rig.EventsNamed("technical");
  ASSERT_EQ(technical.size(), 1u);
  EXPECT_EQ(Param<std::string>(technical[0], "step_name"), AnalyticsService::kAttributionStep);
}

// Without a loaded scene the save holds no level_count, and the finish must report 0 without
// creating the key. The other parameters show that the arguments pass through: false becomes
// "lose", 95 stays the time and true stays level_random.
TEST(AnalyticsTest, ALevelFinishBeforeAnyStartCarriesZero) {
  ScreenRig rig;  // no scene: nothing has started a level
  AnalyticsService::LevelFinish(false, "Level3", 95, true);
  auto finishes = rig.EventsNamed("level_finish");
  ASSERT_EQ(finishes.size(), 1u);
  const ReportedEvent& e = finishes[0];
  EXPECT_EQ(Keys(e.params), (std::vector<std::string>{"level_number", "result", "level_name", "time",
                                                       "level_random", "level_count"}));
  EXPECT_EQ(Param<int32_t>(e, "level_count"), 0);
  EXPECT_EQ(Param<std::string>(e, "result"), "lose");
  EXPECT_EQ(Param<std::string>(e, "level_name"), "Level3");
  EXPECT_EQ(Param<int32_t>(e, "time"), 95);
  EXPECT_EQ(Param<bool>(e, "level_random"), true);
  EXPECT_FALSE(rig.engine.save.Has("level_count")) << "a finish writes nothing";
  EXPECT_TRUE(rig.Logged("analytics_service: LevelFinish: levelName: Level3 level_random: True count 0"));
}

// Only a start raises the counter; a finish repeats the count of the level it closes. The load
// sends start 1, then the three advances send finish 1 and start 2, finish 2 and start 3, finish 3
// and start 4, so seven events end with 4 in the save.
TEST(AnalyticsTest, ThreeWaveAdvancesSendAFinishAndAStartEach) {
  ScreenRig rig;
  rig.Load();
  for (int i = 0; i < 3; ++i) rig.gm().WaveIncrease();
  std::vector<std::string> names;
  std::vector<int> counts;
  std::vector<std::string> levelNames;
  for (const ReportedEvent& e : rig.engine.events.log()) {
    // Other events, such as the technical one sent at load, share the log and would break the
    // sequence.
    if (e.name != "level_start" && e.name != "level_finish") continue;
    names.push_back(e.name);
    counts.push_back(Param<int32_t>(e, "level_count"));
    levelNames.push_back(Param<std::string>(e, "level_name"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_finish", "level_start", "level_finish",
                                             "level_start", "level_finish", "level_start"}));
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3, 4}));
  // Finishes carry the number of the wave just ended, Level1 to Level3, while starts carry the
  // map's name, which stays the same throughout.
  EXPECT_EQ(levelNames, (std::vector<std::string>{"地图0", "Level1", "地图0", "Level2", "地图0", "Level3", "地图0"}));
  EXPECT_EQ(rig.engine.save.GetInt("level_count", -1), 4);
}

// The type alone decides the currency sent, and it is compared with case: "soft" gives "Virtual"
// whether the currency is "USD" or empty, while "Soft" leaves "EUR" as it is. The type itself is
// sent unchanged as inapp_type.
TEST(AnalyticsTest, APaymentInTheSoftCurrencyIsVirtual) {
  struct Case {
    const char* type;
    const char* currency;
    const char* sent;
  } cases[] = {{"soft", "USD", "Virtual"}, {"soft", "", "Virtual"}, {"hard", "USD", "USD"}, {"Soft", "EUR", "EUR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.currency);
      // A new rig for each case starts with an empty event log, which the check for exactly one
      // payment relies on.
      ScreenRig rig;
    AnalyticsService::PaymentSucceed("gems_100", c.type, 0.99f, c.currency);
    auto e = rig.EventsNamed("payment_succeed");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(Keys(e[0].params), (std::vector<std::string>{"inapp_id", "currency", "price", "inapp_type"}));
    EXPECT_EQ(Param<std::string>(e[0], "currency"), c.sent);
    EXPECT_EQ(Param<float>(e[0], "price"), 0.99f);
    EXPECT_EQ(Param<std::string>(e[0], "inapp_type"), c.type);
    EXPECT_TRUE(rig.Logged("analytics_service: payment_succeed 0.99"));
  }
}

TEST(AnalyticsTest, TheAdvertisementServiceReportsThroughTheCatalogue) {
  ScreenRig rig;
  rig.Load();
  AdService& ads = rig.engine.ads;

  // No callback is needed, as only the reports matter here. The request sends two events,
  // available and then started.
  ads.RequestRewarded({}, {}, "none");
  // Lets the rewarded advertisement finish before the interstitial is requested. Its end adds no
  // video_ads_watch, so the expected table has no such row for it.
  rig.Advance(1);
  // No fill turns the interstitial's result into not_available, and it gets no started event. The
  // network goes down at the same point, so connection is false for the interstitial and the
  // banner but true for the two earlier events.
  ads.settings.fill = false;
  rig.engine.reachability.reachable = NetworkReachability::Status::NotReachable;
  ads.RequestInterstitial({}, {}, "inter_after_30seconds");
  ads.SetBannerShown(true);

  struct Expected {
    const char* name;
    const char* type;
    const char* placement;
    const char* result;
    bool connection;
  } expected[] = {
      {"video_ads_available", "rewarded", "none", "success", true},
      {"video_ads_started", "rewarded", "none", "start", true},
      {"video_ads_available", "interstitial", "inter_after_30seconds", "not_available", false},
      {"video_ads_watch", "banner", "Banner", "watched", false},
  };
  std::vector<ReportedEvent> sent;
  for (const ReportedEvent& e : rig.engine.events.log()) {
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test.
    if (e.name.rfind("video_ads", 0) == 0) sent.push_back(e);
  }
  // Stops the test on a wrong count, since the loop below indexes the table by the events sent.
  ASSERT_EQ(sent.size(), std::size(expected));
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i].name, expected[i].name);
    EXPECT_EQ(Keys(sent[i].params), (std::vector<std::string>{"ad_type", "placement", "result", "connection"}));
    EXPECT_EQ(Param<std::string>(sent[i], "ad_type"), expected[i].type);
    EXPECT_EQ(Param<std::string>(sent[i], "placement"), expected[i].placement);
    EXPECT_EQ(Param<std::string>(sent[i], "result"), expected[i].result);
    EXPECT_EQ(Param<bool>(sent[i], "connection"), expected[i].connection);
  }
  EXPECT_TRUE(rig.Logged("analytics_service: video_ads_available rewarded none success"));
  EXPECT_TRUE(rig.Logged("analytics_service: video_ads_started rewarded none start"));
  EXPECT_TRUE(rig.Logged("analytics_service: video_ads_watch banner Banner watched"));
}

// The first load initialises the SDK, activates the app and logs game_start, in that order. A
// second load must only activate again, so the last call is ActivateApp and the app event count
// stays 1.
TEST(AnalyticsTest, TheSocialLoggerStartsOnceAndLogsTheGameStart) {
  ScreenRig rig;
  rig.Load();
  rig.Frames(1);
  EXPECT_EQ(std::vector<std::string>(rig.engine.social.calls().begin(), rig.engine.social.calls().end()),
            (std::vector<std::string>{"Init", "ActivateApp", "LogAppEvent game_start"}));

  rig.engine.loop.LoadScene("Game");  // the next home-screen visit: already initialised
  rig.Frames(1);
  EXPECT_EQ(rig.engine.social.calls().back(), "ActivateApp");
  EXPECT_EQ(rig.engine.social.appEventCount(), 1);
}

TEST(AnalyticsTest, AFailedSocialStartIsOnlyADebugLine) {
  ScreenRig rig;
  // Set before the load, because the logger is started when the scene's analytics object is
  // created.
  rig.engine.social.initSucceeds = false;
  rig.Load();
  rig.Frames(1);
  AnalyticsService::Report("Game");
  EXPECT_EQ(rig.engine.social.appEventCount(), 0) << "app events are dropped while the SDK is down";
  EXPECT_TRUE(rig.Logged("analytics_service: social SDK failed to initialise"));
}
