/*
 * Pays the market tab's two gifts and keeps effects, vibration and the advertisement lock in step
 * with them. The free gift pays on the spot, once per panel. The advertisement gift mutes effects,
 * requests a rewarded advertisement and pays later, in OnFinishAdsGiftReward, which the service
 * calls with the outcome.
 */
#include "services/MarketPanel.h"

#include "platform/Engine.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"

namespace th {
namespace {

void GiftVibration() {
  if (UIManager::instance && UIManager::instance->canVibrate) Vibration().Vibrate(10);
}

void ShowAdNotLoaded() {
  if (UIManager::instance) UIManager::instance->ShowAdNotLoaded();
}

}  // namespace

void MarketPanel::Awake() { instance = this; }

void MarketPanel::Start() {
  Bind(btnFreeGift, [this] { GiveFreeGift(); });
  Bind(btnAdGift, [this] { GiveAdGift(); });
}

void MarketPanel::GiveFreeGift() {
  if (freeGifted) return;
  GiftVibration();
  SoundManager::Play(&SoundManager::rewardSFX);
  freeGifted = true;
  if (GameManager::instance) GameManager::instance->GiveGem(kFreeGiftGems);
  if (!btnFreeGift) return;
  SetText(btnFreeGift->GetChild(1), "已获取");
  SetShown(btnFreeGift->GetChild(2), false);
  SetShown(btnFreeGift->GetChild(3), false);
  if (Button* b = ButtonOf(btnFreeGift)) b->interactable = false;
}

void MarketPanel::GiveAdGift() {
  if (Ads().rewardLock) {
    ShowAdNotLoaded();
    return;
  }
  // Muted before the request, so both outcomes must unmute: a refusal does it below, a shown
  // advertisement in its callback.
  SoundManager::SetCanPlaySound(false);
  // The gift leaves the game's pause state as it is.
  const int result =
      Ads().RequestRewarded(id(), [this](bool success) { OnFinishAdsGiftReward(success); }, kAdPlacement);
  if (result == AdService::kShown) return;
  ShowAdNotLoaded();
  SoundManager::SetCanPlaySound(true);
}

void MarketPanel::OnFinishAdsGiftReward(bool Success) {
  if (Success) {
    if (GameManager::instance) GameManager::instance->GiveThunder(kAdGiftThunder);
    // Sound comes back first, since PlaySFX drops the reward effect while muted.
    SoundManager::SetCanPlaySound(true);
    GiftVibration();
    SoundManager::Play(&SoundManager::rewardSFX);
  } else {
    SoundManager::SetCanPlaySound(true);
  }
  // Set after success and failure alike; GiveAdGift refuses while it holds.
  Ads().rewardLock = true;
}

}  // namespace th
