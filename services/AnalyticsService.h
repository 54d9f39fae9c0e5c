#pragma once
// The game's one catalogue of analytics events. Every event goes to the
// platform's analytics sink at once (report, then flush), its parameters in the
// order the catalogue gives. The operations are class-wide so any part of the
// game reports without holding an object; the analytics object that sits in
// every scene starts the social SDK's logger at creation, sends the technical
// event at start-up, and passes the advertisement service's own reports on.
#include <string>

#include "platform/Component.h"
#include "platform/EventReporter.h"

namespace th {

class AnalyticsService : public Component {
 public:
  // The step label sent with "technical" once per scene load.
  static constexpr const char* kAttributionStep = "attribution_service_loading";
  static constexpr const char* kLogPrefix = "analytics_service: ";

  const char* ClassName() const override { return "AnalyticsService"; }
  void Awake() override;
  void Start() override;

  static void Technical(const std::string& stepName);
  static void ReportToEventReporter(const std::string& eventName, EventParams param);
  static void ReportToSocialLog(const std::string& eventName);
  static void Report(const std::string& sceneName);
  static void LevelStart(const std::string& levelName, bool levelRandom);
  static void LevelFinish(bool win, const std::string& levelName, int time, bool levelRandom);
  static void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result);
  static void VideoAdsStarted(const std::string& adType, const std::string& placement, const std::string& result);
  static void VideoAdsWatched(const std::string& adType, const std::string& placement, const std::string& result);
  static void PaymentSucceed(const std::string& ID, const std::string& currencyType, float price,
                             const std::string& currency);
  static void SkinUnlock(const std::string& ID);
  static void RateUs(const std::string& reason, int rateResult);

 private:
  static void OnSocialInitialised();
  static void VideoAdsEvent(const char* eventName, const std::string& adType, const std::string& placement,
                            const std::string& result);
  // The wave the player is on, as the level events number it.
  static int LevelNumber();
  static void SubscribeToAdService();
};

}  // namespace th
