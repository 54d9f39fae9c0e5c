/*
 * Turns moments of the game into analytics events for the event reporter and the social SDK's log,
 * and writes debug lines for most of them. On waking it gets the social SDK going and hooks into
 * the ad service, whose callbacks then run through the video methods into one shared send. Level
 * events share a run counter in the save: the start raises it and the finish only reads it, so a
 * start must come first for the two to match. The level number is taken from the live game manager
 * at the moment of sending.
 */
#include "services/AnalyticsService.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "platform/AdService.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SaturatingMath.h"
#include "platform/StoredRange.h"
#include "platform/ValueFormat.h"
#include "run/GameManager.h"
#include "run/SavedState.h"

namespace th {
namespace {

// Used for the debug lines only; the events themselves carry a real bool.
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

void Debug(const std::string& text) { Log::Write(AnalyticsService::kLogPrefix + text); }

}  // namespace

// Each new scene brings a new object, so the SDK may already be running. Then it is only
// activated, and "game_start" is not logged again.
void AnalyticsService::Awake() {
  if (Social().IsInitialized()) {
    Social().ActivateApp();
  } else {
    // The callback is a static function and holds no pointer to this object, so it stays valid if
    // the scene is replaced before the SDK answers.
    Social().Init(&AnalyticsService::OnSocialInitialised, [](bool) {});
  }
  SubscribeToAdService();
}

void AnalyticsService::Start() { Technical(kAttributionStep); }

void AnalyticsService::OnSocialInitialised() {
  // The callback alone does not prove success, so the state is asked again before anything is
  // sent.
  if (Social().IsInitialized()) {
    Social().ActivateApp();
    ReportToSocialLog("game_start");
  } else {
    Debug("social SDK failed to initialise");
  }
}

void AnalyticsService::SubscribeToAdService() {
  // Each hook is one slot: the analytics object of every new scene takes it over.
  AdService& ads = Ads();
  // The hooks capture nothing and call static methods, so they keep working after the object that
  // set them is gone.
  ads.onReadyChecked = [](AdType type, const std::string& placement, bool available) {
    VideoAdsAvailable(AdTypeName(type), placement, available ? "success" : "not_available");
  };
  ads.onStarted = [](AdType type, const std::string& placement) {
    VideoAdsStarted(AdTypeName(type), placement, "start");
  };
  ads.onBannerShown = [] { VideoAdsWatched("banner", "Banner", "watched"); };
}

// waveCount starts at zero while levels are reported from one, so a count of 4 gives level 5.
// Without a game manager the result is 1.
int AnalyticsService::LevelNumber() {
  GameManager* gm = GameManager::instance.get();
  return (gm ? gm->waveCount : 0) + 1;
}

// Flushes after each event, so an event does not wait in a queue that a closing app could lose.
// The parameters are taken by value and moved on.
void AnalyticsService::ReportToEventReporter(const std::string& eventName, EventParams param) {
  Events().Report(eventName, std::move(param));
  Events().Flush();
}

// Before the SDK is ready the event is dropped without notice; it is not kept for later.
void AnalyticsService::ReportToSocialLog(const std::string& eventName) {
  if (Social().IsInitialized()) Social().LogAppEvent(eventName);
}

void AnalyticsService::Report(const std::string& sceneName) { ReportToSocialLog(sceneName); }

void AnalyticsService::Technical(const std::string& stepName) {
  ReportToEventReporter("technical", {{"step_name", stepName}});
}

// The raised count is saved before the event goes out: a stored 6 becomes 7 in the save and in the
// event. At the int32 maximum the sum stays there instead of overflowing.
void AnalyticsService::LevelStart(const std::string& levelName, bool levelRandom) {
  const int held = ReadStoredInt(Save(), SavedState::kLevelCount, 0, 0, std::numeric_limits<int32_t>::max());
  const int count = AddSaturating(held, 1);
  Save().SetInt(SavedState::kLevelCount, count);
  Debug("LevelStart: levelName: " + levelName + " level_random: " + TrueFalse(levelRandom) + " count " +
        std::to_string(count));

  // The level name sent is the map's; the argument only names the wave in the debug line.
  std::string mapName;
  if (GameManager* gm = GameManager::instance.get()) {
    int map = gm->currentMapIndex;
    // An index outside the list of names leaves the name empty, and the event is still sent.
    if (map >= 0 && map < static_cast<int>(gm->mapNames.size())) mapName = gm->mapNames[map];
  }
  ReportToEventReporter("level_start", {{"level_number", LevelNumber()},
                                        {"level_name", mapName},
                                        {"level_random", levelRandom},
                                        {"level_count", count}});
}

// Reads the counter without raising it, so the event carries the same number as the start of this
// run.
void AnalyticsService::LevelFinish(bool win, const std::string& levelName, int time, bool levelRandom) {
  const int count = ReadStoredInt(Save(), SavedState::kLevelCount, 0, 0, std::numeric_limits<int32_t>::max());
  // The result is wrapped in std::string because a plain character pointer could convert to bool
  // in the parameter's variant. Readers may pick parameters by position, so their order matters.
  ReportToEventReporter("level_finish", {{"level_number", LevelNumber()},
                                         {"result", std::string(win ? "win" : "lose")},
                                         {"level_name", levelName},
                                         {"time", time},
                                         {"level_random", levelRandom},
                                         {"level_count", count}});
  Debug("LevelFinish: levelName: " + levelName + " level_random: " + TrueFalse(levelRandom) + " count " +
        std::to_string(count));
}

// The common path of the three ad events, which differ only in name. The connection is checked
// when the event is sent, not when the ad was requested.
void AnalyticsService::VideoAdsEvent(const char* eventName, const std::string& adType, const std::string& placement,
                                     const std::string& result) {
  Debug(std::string(eventName) + " " + adType + " " + placement + " " + result);
  ReportToEventReporter(eventName, {{"ad_type", adType},
                                    {"placement", placement},
                                    {"result", result},
                                    {"connection", Reachability().IsReachable()}});
}

void AnalyticsService::VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                         const std::string& result) {
  VideoAdsEvent("video_ads_available", adType, placement, result);
}

void AnalyticsService::VideoAdsStarted(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
  VideoAdsEvent("video_ads_started", adType, placement, result);
}

void AnalyticsService::VideoAdsWatched(const std::string& adType, const std::string& placement,
                                       const std::string& result) {
  VideoAdsEvent("video_ads_watch", adType, placement, result);
}

void AnalyticsService::PaymentSucceed(const std::string& ID, const std::string& currencyType, float price,
                                      const std::string& currency) {
  // For the type "soft" the currency passed in is ignored and "Virtual" is sent; any other type
  // sends the given currency.
  ReportToEventReporter("payment_succeed", {{"inapp_id", ID},
                                            {"currency", currencyType == "soft" ? std::string("Virtual") : currency},
                                            {"price", price},
                                            {"inapp_type", currencyType}});
  Debug("payment_succeed " + FormatFloat(price));
}

void AnalyticsService::SkinUnlock(const std::string& ID) {
  ReportToEventReporter("skin_unlock", {{"skin_name", ID}, {"unlock_type", std::string("soft")}});
  Debug("skin_unlock " + ID);
}

void AnalyticsService::RateUs(const std::string& reason, int rateResult) {
  ReportToEventReporter("rate_us", {{"show_reason", reason}, {"rate_result", rateResult}});
  Debug("rate_us");
}

}  // namespace th
