// The platform services as the game relies on them: advertisement completions that come later on
// the loop (or never), the reward lock the provider clears, hooks in the order the analytics
// reports them, analytics parameters in the order they were added, the social SDK's deferred
// initialisation, and the engine's save wiring.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

using namespace th;

namespace {

// Sixty of these make one second, so the frame counts in the tests below are seconds times 60,
// plus any frame a completion waits.
constexpr double kFrame = 1.0 / 60.0;

// Does nothing itself. It lends its id to requests, which ties each completion to the life of a
// component in the scene.
class Requester : public Component {
 public:
  const char* ClassName() const override { return "Requester"; }
};

// An engine with a scene "Game" holding one requester, and a record of every completion.
struct Rig {
  Engine engine{std::make_unique<MemorySaveBackend>(), 7};
  // Bound to the engine's member, so it has to be declared after engine: members are initialised
  // in declaration order.
  AdService& ads = engine.ads;
  std::vector<bool> results;
  std::vector<int64_t> resultFrames;
  int64_t framesRun = 0;  // frames given to the loop, suspended ones included

  Rig() {
    engine.loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("requester")->AddComponent<Requester>(); });
    engine.loop.LoadScene("Game");
  }
  // Looked up on each call because a scene reload replaces the component; a stored pointer would
  // be left pointing at the old scene's requester.
  Requester* requester() { return engine.loop.scene()->FindComponent<Requester>(); }
  // The callback keeps a pointer to this rig, so the rig must outlive any request made with it.
  // Both vectors grow together, so results[i] was heard in frame resultFrames[i].
  AdService::Completion Record() {
    return [this](bool success) {
      results.push_back(success);
      resultFrames.push_back(framesRun);
    };
  }
  int RequestRewarded(const std::string& placement = "none") {
    return ads.RequestRewarded(requester()->id(), Record(), placement);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the frame runs, so a completion inside the first frame records 1, not 0.
      ++framesRun;
      engine.loop.Frame(kFrame);
    }
  }
};

}  // namespace

TEST(AdServiceTest, AShownAdCompletesOnTheFirstFrameAfterItsRealSecondsHavePassed) {
  struct Case {
    AdType type;
    bool finish;
    double length;
    float speed;  // the game speed must not matter: the advertisement runs on real time
    // At 60 frames a second, 1.0 s gives 60 + 1 = 61 and 0.5 s gives 30 + 1 = 31. A length of zero
    // still needs one frame to close in, so its completion comes on frame 2.
    int frames;   // frames until the completion: its length, then the frame after it closed
  } cases[] = {
      {AdType::Rewarded, true, 1.0, 1.65f, 61},
      {AdType::Rewarded, false, 1.0, 0.0f, 61},
      {AdType::Interstitial, true, 0.5, 5.25f, 31},
      {AdType::Interstitial, false, 0.0, 1.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AdTypeName(c.type)) + (c.finish ? " watched" : " abandoned"));
    Rig rig;
    rig.ads.settings.finish = c.finish;
    rig.ads.settings.rewarded.lengthSeconds = c.length;
    rig.ads.settings.interstitial.lengthSeconds = c.length;
    rig.engine.loop.time().timeScale = c.speed;
    int64_t start = rig.framesRun;

    int result = c.type == AdType::Rewarded
                     ? rig.ads.RequestRewarded(rig.requester()->id(), rig.Record(), "none")
                     : rig.ads.RequestInterstitial(rig.requester()->id(), rig.Record(), "inter_after_30seconds");
    ASSERT_EQ(result, AdService::kShown);
    EXPECT_TRUE(rig.results.empty()) << "never inside the request";
    EXPECT_TRUE(rig.ads.currentAd().showing);
    EXPECT_EQ(rig.ads.currentAd().type, c.type);

    rig.Frames(c.frames - 1);
    EXPECT_TRUE(rig.results.empty()) << "not before its length";
    rig.Frames(1);
    // An abandoned advertisement completes too, with false. The game hears the outcome either way,
    // exactly once.
    ASSERT_EQ(rig.results, std::vector<bool>{c.finish});
    EXPECT_EQ(rig.resultFrames[0], start + c.frames) << "on the first frame after the one it closed in";
    EXPECT_FALSE(rig.ads.currentAd().showing);
    // Five more seconds, enough for a repeated completion to show itself.
    rig.Frames(300);
    EXPECT_EQ(rig.results.size(), 1u) << "exactly one completion";
  }
}

TEST(AdServiceTest, ARefusedRequestIsNotZeroAndNeverCompletes) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and work only through
    // the rig they are given.
    void (*arrange)(Rig&);
    AdType type;
    int expected;
    // Only a lack of fill gets as far as the ready check. Switched off, cooling down and busy are
    // refused before it, so their lists are empty.
    std::vector<std::string> hooks;  // what the analytics hooks hear during the refused request
  };
  const std::vector<Case> cases = {
      {"no fill", [](Rig& r) { r.ads.settings.fill = false; }, AdType::Rewarded, AdService::kNotReady,
       {"ready rewarded none no"}},
      {"fill rate zero", [](Rig& r) { r.ads.settings.interstitial.fillRate = 0; }, AdType::Interstitial,
       AdService::kNotReady, {"ready interstitial inter no"}},
      {"interstitials off", [](Rig& r) { r.ads.settings.interstitialsEnabled = false; }, AdType::Interstitial,
       AdService::kSwitchedOff, {}},
      {"cool-down running",
       [](Rig& r) {
         r.ads.settings.interstitial.cooldownSeconds = 30;
         // Made with no requester and no completion, so this first advertisement leaves nothing in
         // rig.results and the check for an empty list speaks only of the refused request.
         r.ads.RequestInterstitial({}, {}, "inter");
         // 60 + 1800 - 1 = 1859 frames, the last one at which the cool-down still refuses. The
         // next test runs 1860 and is shown.
         r.Frames(60 + 60 * 30 - 1);  // the first lasts 1 s; the cool-down runs 30 s after it
       },
       AdType::Interstitial, AdService::kCoolingDown, {}},
      {"another ad on screen", [](Rig& r) { r.ads.RequestRewarded({}, {}, "none"); }, AdType::Rewarded,
       AdService::kBusy, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    // Runs before the hooks are set, so the requests some cases make while arranging are not
    // recorded as part of the refused one.
    c.arrange(rig);
    std::vector<std::string> hooks;
    rig.ads.onReadyChecked = [&](AdType t, const std::string& p, bool ok) {
      hooks.push_back(std::string("ready ") + AdTypeName(t) + " " + p + (ok ? " yes" : " no"));
    };
    // No case expects "started", so a refused request that reached this hook would fail the
    // comparison.
    rig.ads.onStarted = [&](AdType t, const std::string& p) { hooks.push_back("started"); };

    int result = c.type == AdType::Rewarded ? rig.RequestRewarded()
                                            : rig.ads.RequestInterstitial(rig.requester()->id(), rig.Record(), "inter");
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(hooks, c.hooks);
    // Ten seconds, longer than any advertisement the cases put on screen, so a late completion
    // would have arrived.
    rig.Frames(600);
    EXPECT_TRUE(rig.results.empty());
  }
}

TEST(AdServiceTest, ACoolDownEndsAndTheNextRequestIsShown) {
  Rig rig;
  rig.ads.settings.interstitial.cooldownSeconds = 30;
  ASSERT_EQ(rig.ads.RequestInterstitial({}, {}, "inter"), AdService::kShown);
  // One second for the advertisement and 30 for the cool-down, 1860 frames in all: one more than
  // the refused case above.
  rig.Frames(60 + 60 * 30);
  EXPECT_EQ(rig.ads.RequestInterstitial(rig.requester()->id(), rig.Record(), "inter"), AdService::kShown);
  // The interstitial just shown blocks a rewarded request as well, because only one full-screen
  // advertisement is up at a time, whatever its type.
  EXPECT_EQ(rig.ads.RequestRewarded(rig.requester()->id(), rig.Record(), "none"), AdService::kBusy);
}

TEST(AdServiceTest, TheServiceClearsTheRewardLockItsDelayAfterACompletionSetIt) {
  for (double clear : {1.0, 0.0}) {
    SCOPED_TRACE(clear);
    Rig rig;
    rig.ads.settings.rewardLockClearSeconds = clear;
    // What every rewarded completion of the game does after handling its result.
    ASSERT_EQ(rig.ads.RequestRewarded(rig.requester()->id(), [&](bool) { rig.ads.rewardLock = true; }, "none"),
              AdService::kShown);
    // The completion comes on frame 61 and sets the lock there, so this is the earliest point at
    // which the lock can be seen.
    rig.Frames(61);
    if (clear == 0.0) {
      EXPECT_FALSE(rig.ads.rewardLock) << "cleared by the end of the completion's frame";
      continue;
    }
    EXPECT_TRUE(rig.ads.rewardLock);
    // The frame that set the lock counts towards the delay. One second is 60 frames, numbers 61 to
    // 120, so 58 more reach 119 with the lock still set and the next clears it.
    rig.Frames(58);
    EXPECT_TRUE(rig.ads.rewardLock);
    rig.Frames(1);
    EXPECT_FALSE(rig.ads.rewardLock);
  }
}

TEST(AdServiceTest, ACompletionIsDroppedWhenItsRequesterIsGone) {
  struct Case {
    const char* name;
    void (*removeRequester)(Rig&);
  } cases[] = {
      {"scene reloaded", [](Rig& r) { r.engine.loop.LoadScene("Game"); }},
      {"object destroyed",
       [](Rig& r) {
         Scene& s = *r.engine.loop.scene();
         // Destroy alone waits for the end of a step; the flush makes sure the requester is gone
         // before the next frame runs.
         s.Destroy(s.FindObject("requester"));
         s.FlushDestroys();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    ASSERT_EQ(rig.RequestRewarded(), AdService::kShown);
    rig.Frames(10);
    c.removeRequester(rig);
    // Two seconds on top of the ten frames already run, past the advertisement's end, so a
    // completion that was only late would be caught.
    rig.Frames(120);
    EXPECT_TRUE(rig.results.empty());
    EXPECT_FALSE(rig.ads.currentAd().showing) << "the advertisement itself still ended";
  }
  // The service is free again, and a living requester hears back.
  Rig rig;
  // This first request loses its requester to the reload. Its advertisement runs out in the 61
  // frames that follow, and the single true at the end belongs to the second request.
  rig.RequestRewarded();
  rig.engine.loop.LoadScene("Game");
  rig.Frames(61);
  ASSERT_EQ(rig.RequestRewarded(), AdService::kShown);
  rig.Frames(61);
  EXPECT_EQ(rig.results, std::vector<bool>{true});
}

TEST(AdServiceTest, HooksReportTheReadyCheckThenTheStartInsideTheRequestAndEachShowingOfTheBanner) {
  Rig rig;
  std::vector<std::string> hooks;
  rig.ads.onReadyChecked = [&](AdType t, const std::string& p, bool ok) {
    hooks.push_back(std::string("ready ") + AdTypeName(t) + " " + p + (ok ? " yes" : " no"));
  };
  rig.ads.onStarted = [&](AdType t, const std::string& p) {
    hooks.push_back(std::string("started ") + AdTypeName(t) + " " + p);
  };
  rig.ads.onBannerShown = [&] { hooks.push_back("banner"); };

  rig.RequestRewarded("OnFinishAdUnlockCard");
  EXPECT_EQ(hooks, (std::vector<std::string>{"ready rewarded OnFinishAdUnlockCard yes",
                                             "started rewarded OnFinishAdUnlockCard"}));
  // Lets the rewarded advertisement finish. While it is on screen the interstitial would be
  // refused as busy, before the ready check this part wants to see.
  rig.Frames(61);
  hooks.clear();
  rig.ads.settings.fill = false;
  rig.ads.RequestInterstitial({}, {}, "inter_after_30seconds");
  EXPECT_EQ(hooks, std::vector<std::string>{"ready interstitial inter_after_30seconds no"});

  hooks.clear();
  rig.ads.SetBannerShown(true, BannerPosition::BottomCenter);
  EXPECT_TRUE(rig.ads.bannerShown());
  rig.ads.SetBannerShown(true, BannerPosition::BottomCenter);  // already up: not shown anew
  rig.ads.SetBannerShown(false, BannerPosition::BottomCenter);
  EXPECT_FALSE(rig.ads.bannerShown());
  rig.ads.SetBannerShown(true, BannerPosition::BottomCenter);
  // Three calls ask for the banner but only two are reported: the second found it already up, and
  // the last counts because it had been hidden in between.
  EXPECT_EQ(hooks, (std::vector<std::string>{"banner", "banner"}));
}

TEST(AdServiceTest, InteractiveAdsWaitForThePlayerAndCompleteOnTheNextFrame) {
  Rig rig;
  rig.ads.settings.interactive = true;
  rig.ads.FinishShown(true);  // nothing on screen: nothing happens
  ASSERT_EQ(rig.RequestRewarded("OnFinishAdUnlockNewAtkSkills"), AdService::kShown);
  // Ten seconds without input. Elsewhere an advertisement closes by its length; here it stays
  // until FinishShown, while its elapsed time keeps counting.
  rig.Frames(600);
  // A reference to the service's own record, read while the advertisement is still up; after it
  // closes the test asks the service again.
  const ShownAd& ad = rig.ads.currentAd();
  EXPECT_TRUE(ad.showing) << "no timer in interactive mode";
  EXPECT_EQ(ad.placement, "OnFinishAdUnlockNewAtkSkills");
  EXPECT_NEAR(ad.elapsedSeconds, 10.0, 1e-6);
  rig.ads.FinishShown(false);
  EXPECT_TRUE(rig.results.empty()) << "the overlay closes between frames; the game hears it on the loop";
  rig.Frames(1);
  EXPECT_EQ(rig.results, std::vector<bool>{false});
  EXPECT_FALSE(rig.ads.currentAd().showing);
}

// Counts the steps and frames the game takes, and what a real-time wait sees.
class GameClockWatcher : public Component {
 public:
  // Signs up for both fixed steps and frames, so the test can tell which of the two a suspended
  // loop still hands out.
  GameClockWatcher() : Component(kFixedStep | kFrame) {}
  const char* ClassName() const override { return "GameClockWatcher"; }
  void FixedUpdate() override { ++steps; }
  void Update() override { ++frames; }
  int steps = 0, frames = 0;
};

TEST(AdServiceTest, AFullScreenAdvertisementSuspendsTheGameAndTheBannerDoesNot) {
  for (AdType type : {AdType::Rewarded, AdType::Interstitial}) {
    SCOPED_TRACE(AdTypeName(type));
    Rig rig;
    rig.ads.settings.rewarded.lengthSeconds = 3;
    rig.ads.settings.interstitial.lengthSeconds = 3;
    Scene& scene = *rig.engine.loop.scene();
    GameClockWatcher* watch = scene.CreateObject("watch")->AddComponent<GameClockWatcher>();
    // The watcher is added after the scene was loaded, so its start-up is run here rather than
    // left to the frames that follow.
    scene.RunPendingStarts();
    bool waited = false;
    // The flag is a parameter, not a capture: the lambda object is gone after this statement, and
    // a coroutine that resumed later would read captures through it. Parameters live in the
    // coroutine's own frame.
    watch->StartRoutine([](bool& done) -> Routine {
      co_await WaitForSecondsRealtime(1);
      done = true;
    }(waited));
    GameTime& t = rig.engine.loop.time();
    rig.ads.SetBannerShown(true);
    // A tenth of a second, long enough for some fixed steps but not for the one-second wait, which
    // is left with about 0.9 s to go.
    rig.Frames(6);
    EXPECT_GT(watch->steps, 0) << "the banner pauses nothing";

    // Taken just before the request. While the advertisement shows, the counts and both clocks
    // must equal these values exactly, with no tolerance.
    const int steps = watch->steps, frames = watch->frames;
    const double game = t.time(), real = t.realTime();
    bool completed = false;
    auto done = [&](bool) {
      completed = true;
      EXPECT_EQ(watch->steps, steps) << "the completion comes before the frame's first step";
    };
    ASSERT_EQ(type == AdType::Rewarded ? rig.ads.RequestRewarded(watch->id(), done, "none")
                                       : rig.ads.RequestInterstitial(watch->id(), done, "inter"),
              AdService::kShown);
    // 180 frames at 1/60 s. The advertisement closes in the last of them, and its completion is
    // held for the frame after.
    rig.Frames(180);  // the advertisement's three seconds
    EXPECT_FALSE(completed);
    rig.engine.loop.RunFixedSteps(10);
    EXPECT_EQ(watch->steps, steps) << "no fixed step while it shows, not even one asked for";
    EXPECT_EQ(watch->frames, frames);
    EXPECT_EQ(t.time(), game);
    EXPECT_EQ(t.realTime(), real);
    EXPECT_FALSE(waited) << "a real-time wait stands still too";
    EXPECT_NEAR(rig.ads.currentAd().elapsedSeconds, 3.0, 1e-9) << "the advertisement's own clock runs";

    rig.Frames(1);
    EXPECT_TRUE(completed) << "on the first frame after it closed";
    EXPECT_EQ(watch->frames, frames + 1) << "and that frame is the game's again";
    // With the 6 frames before and the one above, the wait has now had 67 of the game's own frames
    // and needs 60. The 180 suspended ones did not count, or it would have ended during the
    // advertisement.
    rig.Frames(60);
    EXPECT_GT(watch->steps, steps);
    EXPECT_TRUE(waited) << "the wait goes on from where it stood";
  }
}

TEST(EventReporterTest, ParametersKeepTheirOrderAndTypesInTheLogAndTheLine) {
  EventReporter events;
  std::vector<std::string> console;
  events.SetConsole([&](const std::string& line) { console.push_back(line); });
  events.Report("level_start", {{"level_number", 3}, {"level_name", "熔岩谷"}, {"level_random", false},
                                {"level_count", 12}});
  // Covers what a line must escape: a quote, a backslash and a line break. The float has to print
  // as 0.1, not as the longer digits it shows when widened to double.
  events.Report("payment_succeed", {{"inapp_id", "a\"b\\c\n"}, {"price", 0.1f}});

  ASSERT_EQ(events.log().size(), 2u);
  const ReportedEvent& e = events.log()[0];
  EXPECT_EQ(e.name, "level_start");
  // Sequence numbers start at 1, not 0.
  EXPECT_EQ(e.sequence, 1u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : e.params) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"level_number", "level_name", "level_random", "level_count"}));
  // std::get throws when the stored type differs, so these lines check that the number, text and
  // flag kept their types and not just their values.
  EXPECT_EQ(std::get<int32_t>(e.params[0].second), 3);
  EXPECT_EQ(std::get<std::string>(e.params[1].second), "熔岩谷");
  EXPECT_EQ(std::get<bool>(e.params[2].second), false);

  // Whole lines are compared, which fixes the parameter order, the lack of spaces and the Chinese
  // text written as it is rather than as escapes.
  EXPECT_EQ(console, (std::vector<std::string>{
                         R"({"event":"level_start","params":{"level_number":3,"level_name":"熔岩谷",)"
                         R"("level_random":false,"level_count":12}})",
                         R"({"event":"payment_succeed","params":{"inapp_id":"a\"b\\c\n","price":0.1}})"}));
}

TEST(EventReporterTest, TheFileSinkWritesOneValidLinePerEventAtFlush) {
  std::string path = std::string(TH_BINARY_DIR) + "/services-test-events.jsonl";
  // Clears what an earlier run left behind, as the line counts below assume a file that starts out
  // empty.
  std::remove(path.c_str());
  // Opens the file afresh on each call. A file that does not exist gives no lines, so it can also
  // be asked before the first flush.
  auto readLines = [&] {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  {
    EventReporter events;
    std::string error;
    ASSERT_TRUE(events.OpenFile(path, error)) << error;
    events.Report("technical", {{"step_name", "attribution_loaded"}});
    events.Report("video_ads_watch", {{"ad_type", "banner"}, {"placement", "Banner"}, {"result", "watched"},
                                      {"connection", true}});
    EXPECT_TRUE(readLines().empty()) << "written at Flush";
    events.Flush();
    // Reported after the flush, so only the reporter's destructor can write it. The line break in
    // the text must be escaped, or the file would have more than three lines.
    events.Report("rate_us", {{"show_reason", "多行\n文本"}, {"rate_result", -1}});
  }  // the last one is written when the reporter goes

  std::vector<std::string> lines = readLines();
  ASSERT_EQ(lines.size(), 3u);
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    // The ordered variant keeps keys as they stand in the file; the plain json type sorts them,
    // and the order check below would then say nothing.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);  // throws on a broken line
    names.push_back(j["event"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"technical", "video_ads_watch", "rate_us"}));
  nlohmann::ordered_json watch = nlohmann::ordered_json::parse(lines[1])["params"];
  std::vector<std::string> keys;
  for (auto& [key, value] : watch.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_type", "placement", "result", "connection"}));
  EXPECT_EQ(watch["connection"], true);
  EXPECT_EQ(nlohmann::ordered_json::parse(lines[2])["params"]["show_reason"], "多行\n文本");

  EventReporter events;
  std::string error;
  // The file cannot be created because its directory is missing. The call must return false and
  // name the path in the error, and leave the reporter usable.
  EXPECT_FALSE(events.OpenFile(std::string(TH_BINARY_DIR) + "/no-such-dir/e.jsonl", error));
  EXPECT_NE(error.find("no-such-dir/e.jsonl"), std::string::npos) << error;
  events.Report("technical", {});
  EXPECT_EQ(events.log().size(), 1u) << "the memory log works without a file";
}

namespace {

// The analytics object's creation step: initialise the SDK, then activate and log on completion.
class SocialStarter : public Component {
 public:
  // Chooses where Init is called: false during creation in Awake, true in the first Update. The
  // completion's timing is tested for both.
  SocialStarter(bool inFrame) : Component(kFrame), inFrame_(inFrame) {}
  std::vector<bool> completions;  // IsInitialized as each completion saw it
  void Awake() override {
    if (!inFrame_) Begin();
  }
  void Update() override {
    // Update comes every frame, so begun_ keeps the later ones from calling Init again.
    if (inFrame_ && !begun_) Begin();
  }

 private:
  void Begin() {
    begun_ = true;
    Social().Init([this] {
      completions.push_back(Social().IsInitialized());
      // A failed initialisation still completes, but stops here, so the recorded calls then hold
      // "Init" alone.
      if (!Social().IsInitialized()) return;
      Social().ActivateApp();
      Social().LogAppEvent("game_start");
    });
  }
  bool inFrame_;
  bool begun_ = false;
};

}  // namespace

TEST(SocialEventLogTest, InitialisingCompletesAtTheEndOfTheNextFrame) {
  struct Case {
    bool inFrame;       // Init during a frame's update rather than during the scene load
    bool succeeds;
    // Init called during the load completes in the first frame. Called in the first frame's
    // update, it has to wait for the second, which gives 2.
    int framesToInit;   // frames after the load until the completion
  } cases[] = {{false, true, 1}, {true, true, 2}, {false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in frame " << c.inFrame << " succeeds " << c.succeeds);
    Engine engine(std::make_unique<MemorySaveBackend>(), 1);
    engine.social.initSucceeds = c.succeeds;
    bool inFrame = c.inFrame;
    engine.loop.RegisterScene("Game", [inFrame](Scene& s) {
      s.CreateObject("analytics")->AddComponent<SocialStarter>(inFrame);
    });
    engine.loop.LoadScene("Game");
    auto* starter = engine.loop.scene()->FindComponent<SocialStarter>();
    // Stops one frame short of the completion: no time at all when framesToInit is 1, a single
    // frame when it is 2.
    engine.loop.Advance((c.framesToInit - 1) * kFrame, kFrame);
    EXPECT_TRUE(starter->completions.empty());
    EXPECT_FALSE(engine.social.IsInitialized());
    engine.loop.Frame(kFrame);
    EXPECT_EQ(starter->completions, std::vector<bool>{c.succeeds});
    EXPECT_EQ(engine.social.IsInitialized(), c.succeeds);
    std::deque<std::string> expected = {"Init"};
    // The same list checks the order: the game's calls come after Init, because they are made from
    // inside its completion.
    if (c.succeeds) expected.insert(expected.end(), {"ActivateApp", "LogAppEvent game_start"});
    EXPECT_EQ(engine.social.calls(), expected);
  }
}

TEST(HapticsAndAudioTest, TheyCountEverythingAndHandOverEachBatchOnce) {
  Haptics haptics;
  haptics.Vibrate(10);
  haptics.Vibrate(0);  // nothing to feel
  haptics.Vibrate(20);
  EXPECT_EQ(haptics.count(), 2);
  // Draining returns what gathered since the last drain and empties it, so the second call finds
  // nothing. The zero-length vibration is in neither the count nor the batch.
  EXPECT_EQ(haptics.DrainPending(), (std::vector<int>{10, 20}));
  EXPECT_TRUE(haptics.DrainPending().empty());

  Audio audio;
  audio.PlayOneShot("sfx", "shoot");
  audio.PlayOneShot("sfx", "");  // a clip the scene left unset
  audio.PlayOneShot("ui", "reward");
  audio.PlayOneShot("sfx", "shoot");
  // Four calls but three plays, as the one with an empty clip name is ignored.
  EXPECT_EQ(audio.playCount(), 3);
  EXPECT_EQ(audio.CountOf("shoot"), 2);
  std::vector<PlayedClip> played = audio.DrainPending();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[1].source, "ui");
  EXPECT_EQ(played[1].clip, "reward");
  EXPECT_TRUE(audio.DrainPending().empty());
  EXPECT_EQ(audio.CountOf("shoot"), 2) << "draining keeps the totals";
}

namespace {

// A save kept outside the engine, so a test can read it after the engine is gone.
class OutsideSave : public SaveBackend {
 public:
  // Keeps a reference to the caller's bytes, which must therefore outlive the engine that owns
  // this backend.
  explicit OutsideSave(std::optional<std::string>& bytes) : bytes_(bytes) {}
  SaveLoadResult Load() override {
    // No bytes yet means nothing was ever stored; the default result is returned instead of an
    // empty save marked as loaded.
    if (!bytes_) return {};
    return {SaveLoadResult::Status::Loaded, *bytes_, "", {}};
  }
  bool Store(std::string_view bytes, std::string&) override {
    // Each store replaces the whole save, so the bytes hold the latest one.
    bytes_ = std::string(bytes);
    return true;
  }
  std::string KeepAside(std::string_view, std::string&) override { return "aside"; }
  std::string Describe() const override { return "outside save"; }

 private:
  std::optional<std::string>& bytes_;
};

// Reads the stored bytes through a separate store, so it sees what was written and not the values
// the engine holds in memory. It gives -1 both when nothing was stored and when the key is
// missing.
int32_t SavedInt(const std::optional<std::string>& bytes, const std::string& key) {
  if (!bytes) return -1;
  SaveStore reread(std::make_unique<MemorySaveBackend>(*bytes));
  return reread.GetInt(key, -1);
}

// Saves from a frame, as the game's managers do.
class Saver : public Component {
 public:
  Saver() : Component(kFrame) {}
  // Changes the save on every frame, so each frame ends with something to write. A missing key has
  // to count as 0 for the first frame to leave 1.
  void Update() override { Save().SetInt("frames", Save().GetInt("frames") + 1); }
};

}  // namespace

TEST(EngineTest, ChangesAreSavedAfterEachFrameBeforeEachSceneLoadAndAtTheEnd) {
  // Declared outside the block below, so it is still there when the engine's destructor does its
  // last write.
  std::optional<std::string> bytes;
  {
    Engine engine(std::make_unique<OutsideSave>(bytes), 3);
    EXPECT_EQ(&Engine::Get(), &engine);
    EXPECT_EQ(&Ads(), &engine.ads);
    engine.loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("saver")->AddComponent<Saver>(); });
    engine.loop.LoadScene("Game");
    EXPECT_EQ(CurrentScene(), engine.loop.scene());

    engine.loop.Frame(kFrame);
    EXPECT_EQ(SavedInt(bytes, "frames"), 1) << "written at the end of the frame";
    // Set with no frame running. It stays in memory, and the -1 below shows it has not reached the
    // backend yet.
    Save().SetInt("outside", 5);
    EXPECT_EQ(SavedInt(bytes, "outside"), -1) << "nothing is written between frames";
    engine.loop.LoadScene("Game");
    EXPECT_EQ(SavedInt(bytes, "outside"), 5) << "flushed before the scene load";

    {
      // A second engine takes over as the current one for as long as it lives, with a save of its
      // own; the outer save is not involved.
      Engine inner(std::make_unique<MemorySaveBackend>(), 4);
      EXPECT_EQ(&Engine::Get(), &inner);
    }
    EXPECT_EQ(&Engine::Get(), &engine) << "the outer engine is current again";
    // Goes to the outer engine, current again by now. No frame or load follows, so only the
    // engine's end can write it.
    Save().SetInt("last", 9);
  }
  EXPECT_FALSE(Engine::Exists());
  EXPECT_EQ(SavedInt(bytes, "last"), 9) << "written when the engine ends";
}
