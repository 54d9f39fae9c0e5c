#pragma once
// The advertisement provider, simulated: whether an advertisement is ready, how long it lasts and
// whether the player watches it to the end are settings (scripts, tests and the data files set
// them). A rewarded or interstitial advertisement fills the screen, as on a phone: while it shows
// the game behind it is suspended (the game loop asks FullScreenShowing() and takes no step), and
// only the service's own clock runs. A shown advertisement's completion never runs inside the
// request: the game loop delivers it at the start of the first frame after the advertisement
// closes, once its seconds have passed or, in the browser, once the player closes the overlay.
// The banner is not full screen and suspends nothing. The service knows no game: it reports what
// it does through hooks the game subscribes to.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Entity.h"
#include "platform/Random.h"

namespace th {

enum class AdType { Rewarded, Interstitial, Banner };
// "rewarded", "interstitial", "banner": the names the analytics reports use.
const char* AdTypeName(AdType type);

enum class BannerPosition { BottomCenter };

// How one kind of full-screen advertisement behaves.
struct AdKindSettings {
  double fillRate = 1.0;         // chance 0..1 that the ready check finds one
  double lengthSeconds = 1.0;    // real seconds from the start to the completion
  double cooldownSeconds = 0.0;  // real seconds after one ends before the next is taken
};

struct AdSettings {
  bool fill = true;    // the provider has advertisements at all (the fill rates apply on top)
  bool finish = true;  // a shown advertisement is watched to the end (else it is abandoned)
  AdKindSettings rewarded;
  AdKindSettings interstitial;
  bool interstitialsEnabled = true;
  // Real seconds from the moment rewardLock is set until the service clears it again.
  double rewardLockClearSeconds = 1.0;
  // The front-end ends each advertisement itself (FinishShown) instead of the timer.
  bool interactive = false;
};

// The advertisement on screen, for the browser overlay.
struct ShownAd {
  bool showing = false;
  AdType type = AdType::Rewarded;
  std::string placement;
  double elapsedSeconds = 0;  // real seconds since it started
  double lengthSeconds = 0;
};

class AdService {
 public:
  using Completion = std::function<void(bool success)>;

  // Request results: kShown (0) means the completion will come; anything else means it never will.
  static constexpr int kShown = 0;
  static constexpr int kNotReady = 1;     // the ready check found no advertisement
  static constexpr int kCoolingDown = 2;  // refused before the ready check
  static constexpr int kSwitchedOff = 3;  // interstitials are off; refused before the ready check
  static constexpr int kBusy = 4;         // another advertisement is on screen; refused before the ready check

  // `seed` drives the fill rates.
  explicit AdService(uint64_t seed);

  AdSettings settings;
  // Set by the game after every rewarded completion; the service clears it after
  // settings.rewardLockClearSeconds.
  bool rewardLock = false;

  // The completion is dropped if the requester is gone when the advertisement ends (the scene was
  // reloaded meanwhile). An empty requester belongs to no object: its completion always comes.
  int RequestRewarded(EntityId requester, Completion completion, const std::string& placement);
  int RequestInterstitial(EntityId requester, Completion completion, const std::string& placement);

  // The banner is always placed at the bottom centre, whatever the position asked for.
  void SetBannerShown(bool show, BannerPosition position = BannerPosition::BottomCenter);
  bool bannerShown() const { return bannerShown_; }
  BannerPosition bannerPosition() const { return BannerPosition::BottomCenter; }

  const ShownAd& currentAd() const { return current_; }
  // A full-screen advertisement is on screen (or closed and its completion not yet delivered):
  // the game behind it stands still.
  bool FullScreenShowing() const { return current_.showing; }
  // Real seconds the service has seen, advertisements included; the game's own clocks stop during
  // advertisements, this one never does. Cool-downs and the lock's clearing wait on it.
  double clock() const { return clock_; }
  // Ends the advertisement on screen, watched to the end or closed early; its completion comes at
  // the next Tick. Does nothing when none is showing.
  void FinishShown(bool watched);

  // Called by the game loop at the start of every frame, suspended or not, with the frame's real
  // length: first delivers the completion of an advertisement that closed before this frame, then
  // lets the service's clock run (an advertisement whose time is up closes, its completion due
  // next frame), then clears rewardLock when its time is up.
  void BeginFrame(double realDt);

  // Hooks for the game's analytics. Each is one slot, so a scene that subscribes again at every
  // load replaces its earlier subscription instead of adding to it.
  std::function<void(AdType type, const std::string& placement, bool available)> onReadyChecked;
  std::function<void(AdType type, const std::string& placement)> onStarted;
  std::function<void()> onBannerShown;

 private:
  int Request(AdType type, EntityId requester, Completion completion, const std::string& placement);
  bool ReadyCheck(const AdKindSettings& kind);
  AdKindSettings& KindSettings(AdType type);
  double& LastEnded(AdType type);
  void EndShown(bool watched);
  void TickRewardLock();

  double clock_ = 0;
  Random random_;
  ShownAd current_;
  double startedAt_ = 0;
  EntityId requester_;
  Completion completion_;
  bool ended_ = false;  // the shown advertisement is over; its completion is due
  bool watched_ = false;
  double rewardedEndedAt_ = -1e300;
  double interstitialEndedAt_ = -1e300;
  bool bannerShown_ = false;
  bool lockTimed_ = false;  // the lock's clear is being timed
  double lockSetAt_ = 0;
};

}  // namespace th
