#include "platform/AdService.h"

#include <algorithm>
#include <utility>

#include "platform/InputLog.h"

namespace th {

namespace {
// Real seconds are sums of frame lengths; a wait of exactly 1 s at 1/60 s frames must end on the
// 60th frame, not the 61st.
constexpr double kTimeEpsilon = 1e-9;
// The fill rolls draw from a source of their own, so whether an advertisement was requested never
// shifts the game's own random sequence.
constexpr uint64_t kFillSeedMix = 0x9e3779b97f4a7c15ull;
}  // namespace

const char* AdTypeName(AdType type) {
  switch (type) {
    case AdType::Rewarded:
      return "rewarded";
    case AdType::Interstitial:
      return "interstitial";
    case AdType::Banner:
      return "banner";
  }
  return "rewarded";
}

AdService::AdService(uint64_t seed) : random_(seed ^ kFillSeedMix) {}

int AdService::RequestRewarded(EntityId requester, Completion completion, const std::string& placement) {
  return Request(AdType::Rewarded, requester, std::move(completion), placement);
}

int AdService::RequestInterstitial(EntityId requester, Completion completion, const std::string& placement) {
  return Request(AdType::Interstitial, requester, std::move(completion), placement);
}

int AdService::Request(AdType type, EntityId requester, Completion completion, const std::string& placement) {
  // Refusals before the ready check: nothing is reported for them.
  if (current_.showing) return kBusy;
  if (type == AdType::Interstitial && !settings.interstitialsEnabled) return kSwitchedOff;
  const AdKindSettings& kind = KindSettings(type);
  double now = clock_;
  if (now - LastEnded(type) + kTimeEpsilon < kind.cooldownSeconds) return kCoolingDown;

  bool available = ReadyCheck(kind);
  if (onReadyChecked) onReadyChecked(type, placement, available);
  if (!available) return kNotReady;

  current_.showing = true;
  current_.type = type;
  current_.placement = placement;
  current_.elapsedSeconds = 0;
  current_.lengthSeconds = std::max(0.0, kind.lengthSeconds);
  startedAt_ = now;
  requester_ = requester;
  completion_ = std::move(completion);
  ended_ = false;
  if (onStarted) onStarted(type, placement);
  return kShown;
}

bool AdService::ReadyCheck(const AdKindSettings& kind) {
  if (!settings.fill) return false;
  if (kind.fillRate >= 1.0) return true;
  if (!(kind.fillRate > 0.0)) return false;  // also a rate that is not a number
  double roll = static_cast<double>(random_.NextU32()) / 4294967296.0;
  return roll < kind.fillRate;
}

AdKindSettings& AdService::KindSettings(AdType type) {
  return type == AdType::Interstitial ? settings.interstitial : settings.rewarded;
}

double& AdService::LastEnded(AdType type) {
  return type == AdType::Interstitial ? interstitialEndedAt_ : rewardedEndedAt_;
}

void AdService::SetBannerShown(bool show, BannerPosition) {
  bool wasShown = bannerShown_;
  bannerShown_ = show;
  if (show && !wasShown && onBannerShown) onBannerShown();
}

void AdService::FinishShown(bool watched) {
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->AdFinished(watched);
  if (!current_.showing || ended_) return;
  ended_ = true;
  watched_ = watched;
}

void AdService::BeginFrame(double realDt) {
  // Closed before this frame (its time ran out last frame, or the player closed it): the game
  // resumes with this frame, and the completion comes first.
  if (current_.showing && ended_) EndShown(watched_);
  clock_ += realDt;
  if (current_.showing) {
    current_.elapsedSeconds = clock_ - startedAt_;
    if (!ended_ && !settings.interactive &&
        current_.elapsedSeconds + kTimeEpsilon >= current_.lengthSeconds) {
      ended_ = true;
      watched_ = settings.finish;
    }
  }
  TickRewardLock();
}

void AdService::EndShown(bool watched) {
  // The service is free again before the completion runs, so a completion may request the next one.
  Completion completion = std::move(completion_);
  completion_ = nullptr;
  EntityId requester = requester_;
  requester_ = {};
  AdType type = current_.type;
  double now = clock_;
  LastEnded(type) = now;
  current_.showing = false;
  ended_ = false;

  bool requesterAlive = requester == EntityId{} || Entity::Resolve(requester) != nullptr;
  if (requesterAlive && completion) completion(watched);

  // A rewarded completion sets the lock; its delay runs from now even if an older lock was pending.
  if (type == AdType::Rewarded && rewardLock) {
    lockTimed_ = true;
    lockSetAt_ = now;
  }
}

void AdService::TickRewardLock() {
  if (!rewardLock) {
    lockTimed_ = false;
    return;
  }
  double now = clock_;
  if (!lockTimed_) {
    lockTimed_ = true;
    lockSetAt_ = now;
  }
  if (now - lockSetAt_ + kTimeEpsilon >= settings.rewardLockClearSeconds) {
    rewardLock = false;
    lockTimed_ = false;
  }
}

}  // namespace th
