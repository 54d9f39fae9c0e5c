#include "upgrades/UpgradePanelUI.h"

#include "platform/AdService.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeSlot.h"

namespace th {
namespace {

using Payment = UpgradeShop::Payment;

// Stops a hold-to-repeat in progress on a button.
void StopRepeat(const Ref<GameObject>& button) {
  if (auto* slot = button ? button->GetComponent<UpgradeSlot>() : nullptr) slot->held = false;
}

}  // namespace

void UpgradePanelUI::Awake() { instance = this; }

void UpgradePanelUI::Start() {
  TakeLinks();
  if (!um) return;  // a scene without the catalogue has nothing to show
  um->GetUpgradeLevel();
  GetUpgradeStats();
  GetUpgradeCostStatus();
  GetUpgradeUnlockStatus();
  OpenAtk();
  for (int c = 0; c < 3; ++c) BindCategory(c);
}

void UpgradePanelUI::BindCategory(int c) {
  std::vector<Ref<GameObject>>& buy = Buttons(c);
  std::vector<Ref<GameObject>>& adv = AdButtons(c);
  auto attachSlot = [c](const Ref<GameObject>& button, int i) {
    if (!button) return;
    UpgradeSlot* slot = button->AddComponent<UpgradeSlot>();
    slot->slotID = i;
    slot->upgradeType = c;
  };
  for (int i = 0; i < static_cast<int>(buy.size()); ++i) {
    Bind(buy[i], [this, c, i] { Purchase(c, i, false, false); });
    attachSlot(buy[i], i);
    if (i < static_cast<int>(adv.size())) {
      Bind(adv[i], [this, c, i] { Purchase(c, i, false, true); });
      attachSlot(adv[i], i);
    }
  }
}

// ---- Tabs ----

void UpgradePanelUI::OpenTab(int tab) {
  ShopPages::OpenTab({btnOpenAtk.get(), btnOpenDef.get(), btnOpenUtil.get()},
                     {parentAtk.get(), parentDef.get(), parentUtil.get()}, tab, 1.075f);
}

// ---- Labels and buttons ----

void UpgradePanelUI::GetUpgradeCostStatus() {
  if (shop_.Ready()) ForEachItem([this](int c, int i) { ShowOffer(c, i); });
}

// The buy button shows while the item is affordable, the advertisement button in its place while
// not; a complete item keeps its buy button in view, disabled, and offers no advertisement.
void UpgradePanelUI::ShowOffer(int c, int i) {
  const UpgradeShop::Offer offer = pages_.ShowOffer(shop_, c, i);
  const Ref<GameObject>& buy = Buttons(c)[i];
  std::vector<Ref<GameObject>>& adv = AdButtons(c);
  SetShown(buy, offer != UpgradeShop::Offer::TooDear);
  if (i < static_cast<int>(adv.size())) SetShown(adv[i], offer == UpgradeShop::Offer::TooDear);
  // A repeat in progress stops with the last level.
  if (offer == UpgradeShop::Offer::Max) StopRepeat(buy);
}

void UpgradePanelUI::GetUpgradeUnlockStatus() {
  if (!um) return;
  um->atkUnlockCount = th::Save().GetInt(um->atkUnlockedKey, 0);
  um->defUnlockCount = th::Save().GetInt(um->defUnlockedKey, 0);
  um->utilUnlockCount = th::Save().GetInt(um->utilUnlockedKey, 0);
  pages_.HideLockedGroups(0, um->atkUnlockCount);
  pages_.HideLockedGroups(1, um->defUnlockCount);
  pages_.HideLockedGroups(2, um->utilUnlockCount);
}

// ---- Purchases ----

void UpgradePanelUI::UpgradeAttack(int i, bool free, bool ad) { Purchase(0, i, free, ad); }
void UpgradePanelUI::UpgradeDefense(int i, bool free, bool ad) { Purchase(1, i, free, ad); }
void UpgradePanelUI::UpgradeUtil(int i, bool free, bool ad) { Purchase(2, i, free, ad); }

void UpgradePanelUI::Purchase(int c, int i, bool free, bool ad) {
  if (!shop_.Ready() || !shop_.Has(c, i)) return;
  // A complete item (six orbs, a value at its cap, the level ceiling): no coins, no
  // advertisement, no free level.
  if (shop_.Complete(c, i)) {
    if (i < static_cast<int>(Buttons(c).size())) ShowOffer(c, i);
    return;
  }
  if (ad) {
    RequestAdUpgrade(c, i);
    return;
  }
  if (free) {
    Upgrade(c, i, Payment::Free);
    return;
  }
  if (!shop_.CanBuy(c, i, Payment::Coins)) return;
  const double price = shop_.Price(c, i);
  shop_.Charge(c, i, Payment::Coins);
  // Compares the balance left with the price just paid, not with the next one.
  GetUpgradeCostStatus();
  if (price > gm->coinAmount && i < static_cast<int>(Buttons(c).size())) StopRepeat(Buttons(c)[i]);
  Upgrade(c, i, Payment::Coins);
}

void UpgradePanelUI::RequestAdUpgrade(int c, int i) {
  UIManager* ui = UIManager::instance.get();
  AdService& ads = th::Ads();
  if (!ads.rewardLock) {
    upgradeIndex = i;
    SoundManager::SetCanPlaySound(false);
    if (ui) ui->BtnPause();
    AdService::Completion done;
    switch (c) {
      case 0: done = [this](bool s) { OnFinishAdUpgradeAtkSkill(s); }; break;
      case 1: done = [this](bool s) { OnFinishAdUpgradeDefSkill(s); }; break;
      default: done = [this](bool s) { OnFinishAdUpgradeUtilSkill(s); }; break;
    }
    if (ads.RequestRewarded(id(), std::move(done), "none") == AdService::kShown) return;
    if (ui) ui->BtnPause();
    SoundManager::SetCanPlaySound(true);
  }
  if (ui) ui->ShowAdNotLoaded();
}

void UpgradePanelUI::OnFinishAdUpgradeAtkSkill(bool Success) { FinishAdUpgrade(0, Success, "OnFinishAdUpgradeAtkSkill"); }
void UpgradePanelUI::OnFinishAdUpgradeDefSkill(bool Success) { FinishAdUpgrade(1, Success, "OnFinishAdUpgradeDefSkill"); }
void UpgradePanelUI::OnFinishAdUpgradeUtilSkill(bool Success) {
  FinishAdUpgrade(2, Success, "OnFinishAdUpgradeUtilSkill");
}

void UpgradePanelUI::FinishAdUpgrade(int c, bool success, const char* placement) {
  AnalyticsService::VideoAdsWatched("rewarded", placement, success ? "watched" : "didn't finish");
  if (UIManager* ui = UIManager::instance.get()) ui->BtnPause();
  SoundManager::SetCanPlaySound(true);
  // The item may have been completed while the advertisement played (a free level at a wave).
  if (success) Upgrade(c, upgradeIndex, Payment::Advert);
  th::Ads().rewardLock = true;
}

// ---- The effect of one purchase ----

void UpgradePanelUI::UpgradeAtk(int i) { Upgrade(0, i, Payment::Free); }
void UpgradePanelUI::UpgradeDef(int i) { Upgrade(1, i, Payment::Free); }
void UpgradePanelUI::UpgradeUtil(int i) { Upgrade(2, i, Payment::Free); }

void UpgradePanelUI::Upgrade(int c, int i, UpgradeShop::Payment pay) {
  // Paid already, or given: only a complete item (or none) takes nothing.
  if (!shop_.CanBuy(c, i, UpgradeShop::Payment::Free)) return;
  shop_.Give(c, i, pay, Targets());
  // The purchase's effect object at the tower, gone again after 2 s.
  if (gm && gm->upgradeFX && gm->player) scene().Destroy(scene().Instantiate(*gm->upgradeFX, gm->player->position()), 2.0);
  pages_.WriteBought(*um, shop_, c, i);
  if (shop_.Complete(c, i) && i < static_cast<int>(Buttons(c).size())) ShowOffer(c, i);
}

// ---- Lookups ----

std::vector<Ref<GameObject>>& UpgradePanelUI::AdButtons(int c) {
  return c == 0 ? atkBtnsAd : c == 1 ? defBtnsAd : utilBtnsAd;
}

}  // namespace th
