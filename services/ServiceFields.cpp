// The services' fields and operations, by name.
#include "services/ServiceFields.h"

#include "platform/FieldRegistry.h"
#include "services/AnalyticsService.h"
#include "services/MarketPanel.h"
#include "services/SoundManager.h"

namespace th {

// Registers the sound manager, the analytics catalogue and the market panel, so that scripts can
// reach their fields and operations by name. The sound manager is found through a lookup function
// and the panel through its class slot, while the analytics operations are static and need no
// object. The loop is used only to find the analytics object in the scene.
void RegisterServiceFields(FieldRegistry& r, GameLoop& loop) {
  // The sound manager's slot is named Instance.
  r.AddClass<SoundManager>("SoundManager", [] { return SoundManager::Instance.get(); });
  TH_FIELD(r, SoundManager, canPlaySound);
  TH_FIELD(r, SoundManager, bgSound);
  TH_FIELD(r, SoundManager, firePistol);
  TH_FIELD(r, SoundManager, tankExplosion);
  TH_FIELD(r, SoundManager, unlockSkill);
  TH_FIELD(r, SoundManager, upgradeSkill);
  TH_FIELD(r, SoundManager, gameStart);
  TH_FIELD(r, SoundManager, waveStart);
  TH_FIELD(r, SoundManager, btnTap);
  TH_FIELD(r, SoundManager, btnTapLight);
  TH_FIELD(r, SoundManager, coinFlyToStorage);
  TH_FIELD(r, SoundManager, towerDestroy);
  TH_FIELD(r, SoundManager, rewardSFX);
  TH_FIELD(r, SoundManager, catchFishSFX);
  TH_FIELD(r, SoundManager, suckMetalSFX);
  TH_FIELD(r, SoundManager, suckPlasticSFX);
  TH_OP(r, SoundManager, PlaySFX);
  TH_OP(r, SoundManager, PlayRandomCatchSFX);
  TH_OP(r, SoundManager, PlayRandomSuckPlasticSFX);
  TH_OP(r, SoundManager, PlayRandomSuckMetalSFX);

  // The analytics catalogue is class-wide and keeps no fields; the object in the
  // scene is named so that scripts can see it is there.
  TH_SCENE_CLASS(r, loop, AnalyticsService);
  // ReportToEventReporter and ReportToSocialLog are left without names here; scripts get the
  // catalogue's events and Report.
  TH_STATIC_OP(r, AnalyticsService, Technical);
  TH_STATIC_OP(r, AnalyticsService, Report);
  TH_STATIC_OP(r, AnalyticsService, LevelStart);
  TH_STATIC_OP(r, AnalyticsService, LevelFinish);
  TH_STATIC_OP(r, AnalyticsService, VideoAdsAvailable);
  TH_STATIC_OP(r, AnalyticsService, VideoAdsStarted);
  TH_STATIC_OP(r, AnalyticsService, VideoAdsWatched);
  TH_STATIC_OP(r, AnalyticsService, PaymentSucceed);
  TH_STATIC_OP(r, AnalyticsService, SkinUnlock);
  TH_STATIC_OP(r, AnalyticsService, RateUs);

  // The panel keeps its slot under the name instance, so it needs no lookup function of its own.
  TH_CLASS(r, MarketPanel);
  TH_FIELD(r, MarketPanel, btnFreeGift);
  // A private member: it can be named here because MarketPanel declares this function a friend.
  TH_FIELD(r, MarketPanel, freeGifted);
  TH_FIELD(r, MarketPanel, btnAdGift);
  TH_OP(r, MarketPanel, GiveFreeGift);
  TH_OP(r, MarketPanel, GiveAdGift);
  TH_OP(r, MarketPanel, OnFinishAdsGiftReward);
}

}  // namespace th
