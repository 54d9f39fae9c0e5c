#include "upgrades/UpgradePanelUI.h"

#include <cstdio>

#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "platform/AdService.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SaturatingMath.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeEffects.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeNumberFormat.h"
#include "upgrades/UpgradeSlot.h"

namespace th {
namespace {

// A buy button's text label (its child 0).
Label* ButtonLabel(const Ref<GameObject>& button) {
  GameObject* text = button ? button->GetChild(0) : nullptr;
  return text ? text->GetComponent<Label>() : nullptr;
}

// An upgrade purchase's effect object at the tower, gone again after 2 s.
void SpawnUpgradeFX(Scene& scene, const Template* fx, GameObject* at) {
  if (!fx || !at) return;
  scene.Destroy(scene.Instantiate(*fx, at->position()), 2.0);
}
}  // namespace

void UpgradePanelUI::Awake() { instance = this; }

void UpgradePanelUI::Start() {
  um = UpgradeManager::instance;
  gm = GameManager::instance;
  if (gm && gm->player) {
    ps = gm->player->GetComponent<PlayerShoot>();
    ph = gm->player->GetComponent<PlayerHealth>();
  }
  Bind(btnOpenAtk, [this] { OpenAtk(); });
  Bind(btnOpenDef, [this] { OpenDef(); });
  Bind(btnOpenUtil, [this] { OpenUtil(); });
  if (!um) return;  // a scene without the catalogue has nothing to show
  um->GetUpgradeLevel();
  GetUpgradeStats();
  GetUpgradeCostStatus();
  GetUpgradeUnlockStatus();
  OpenAtk();
  BindCategory(Category::Atk);
  BindCategory(Category::Def);
  BindCategory(Category::Util);
}

void UpgradePanelUI::BindCategory(Category c) {
  std::vector<Ref<GameObject>>& buy = Buttons(c);
  std::vector<Ref<GameObject>>& adv = AdButtons(c);
  const int type = static_cast<int>(c);
  auto attachSlot = [type](const Ref<GameObject>& button, int i) {
    if (!button) return;
    UpgradeSlot* slot = button->AddComponent<UpgradeSlot>();
    slot->slotID = i;
    slot->upgradeType = type;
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

void UpgradePanelUI::OpenAtk() { OpenTab(0); }
void UpgradePanelUI::OpenDef() { OpenTab(1); }
void UpgradePanelUI::OpenUtil() { OpenTab(2); }

void UpgradePanelUI::OpenTab(int tab) {
  const Ref<GameObject>* buttons[] = {&btnOpenAtk, &btnOpenDef, &btnOpenUtil};
  const Ref<GameObject>* pages[] = {&parentAtk, &parentDef, &parentUtil};
  for (int t = 0; t < 3; ++t) {
    const bool chosen = t == tab;
    Tweens::ScaleY(buttons[t]->get(), chosen ? 1.075f : 1.0f, 0.1f);
    SetShown(*pages[t], chosen);
    if (GameObject* button = buttons[t]->get()) {
      if (GameObject* shineHolder = button->GetChild(0)) {
        if (auto* shine = shineHolder->GetComponent<ShineEffect>()) shine->SetEnabled(chosen);
      }
    }
  }
}

// ---- Labels ----

void UpgradePanelUI::GetUpgradeStats() {
  WriteStartLabels(Category::Atk);
  WriteStartLabels(Category::Def);
  WriteStartLabels(Category::Util);
  // Six orbs owned from earlier runs, or an item already at its cap: complete from the start.
  for (Category c : {Category::Atk, Category::Def, Category::Util}) {
    const int n = static_cast<int>(Buttons(c).size());
    for (int i = 0; i < n; ++i) {
      if (Complete(c, i)) ShowMax(c, i);
    }
  }
}

void UpgradePanelUI::WriteStartLabels(Category c) {
  const UpgradeManager& u = *um;
  const int cat = static_cast<int>(c);
  const int groups = c == Category::Atk ? 6 : c == Category::Def ? 8 : 5;
  for (int k = 0; k < 2 * groups && k < u.ItemCount(cat); ++k) {
    GameObject* row = RowOf(c, k);
    if (!row) continue;
    SetText(row->GetChild(0), u.Names(cat)[k]);
    SetText(PriceLabel(row), UpgradeNumberFormat::Double(PriceInGame(c, k)));
    SetText(ValueLabel(row), u.Data(cat)[k].label.Written(u.ShownValue(cat, k)));
  }
}

GameObject* UpgradePanelUI::PriceLabel(GameObject* row) {
  GameObject* holder = row ? row->GetChild(2) : nullptr;
  return holder ? holder->GetChild(0) : nullptr;
}

// ---- Affordability ----

void UpgradePanelUI::GetUpgradeCostStatus() {
  if (!um || !gm) return;
  RefreshCategory(Category::Atk);
  RefreshCategory(Category::Def);
  RefreshCategory(Category::Util);
}

void UpgradePanelUI::RefreshCategory(Category c) {
  std::vector<Ref<GameObject>>& buy = Buttons(c);
  std::vector<Ref<GameObject>>& adv = AdButtons(c);
  const Color unaffordable = c == Category::Atk ? kAtkUnaffordable : kUnaffordable;
  const double balance = gm->coinAmount;
  for (int i = 0; i < static_cast<int>(buy.size()) && i < um->ItemCount(static_cast<int>(c)); ++i) {
    const bool affordable = PriceInGame(c, i) <= balance;
    const Ref<GameObject> adButton = i < static_cast<int>(adv.size()) ? adv[i] : Ref<GameObject>();
    if (Complete(c, i)) {
      ShowMax(c, i);
      continue;
    }
    if (Button* b = ButtonOf(buy[i])) b->interactable = affordable;
    if (Label* l = ButtonLabel(buy[i])) l->color = affordable ? kAffordable : unaffordable;
    SetShown(buy[i], affordable);
    SetShown(adButton, !affordable);
  }
}

// ---- Unlocked groups ----

void UpgradePanelUI::GetUpgradeUnlockStatus() {
  if (!um) return;
  um->atkUnlockCount = th::Save().GetInt(um->atkUnlockedKey, 0);
  um->defUnlockCount = th::Save().GetInt(um->defUnlockedKey, 0);
  um->utilUnlockCount = th::Save().GetInt(um->utilUnlockedKey, 0);
  // Only hides: a group the count opens keeps the visibility the scene gave it.
  auto atk = atkGroups();
  for (int g = 1; g <= static_cast<int>(atk.size()); ++g) {
    if (!UpgradeManager::AtkGroupShown(g, um->atkUnlockCount)) SetShown(*atk[g - 1], false);
  }
  auto def = defGroups();
  for (int g = 1; g <= static_cast<int>(def.size()); ++g) {
    if (!UpgradeManager::DefGroupShown(g, um->defUnlockCount)) SetShown(*def[g - 1], false);
  }
  auto util = utilGroups();
  for (int g = 1; g <= static_cast<int>(util.size()); ++g) {
    if (!UpgradeManager::UtilGroupShown(g, um->utilUnlockCount)) SetShown(*util[g - 1], false);
  }
}

// ---- Purchases ----

void UpgradePanelUI::UpgradeAttack(int i, bool free, bool ad) { Purchase(Category::Atk, i, free, ad); }
void UpgradePanelUI::UpgradeDefense(int i, bool free, bool ad) { Purchase(Category::Def, i, free, ad); }
void UpgradePanelUI::UpgradeUtil(int i, bool free, bool ad) { Purchase(Category::Util, i, free, ad); }

void UpgradePanelUI::Purchase(Category c, int i, bool free, bool ad) {
  if (!um || !gm) return;
  if (i < 0 || i >= um->ItemCount(static_cast<int>(c))) return;
  // A complete item (six orbs, or a value at its cap): no coins, no advertisement, no free level.
  if (Complete(c, i)) {
    ShowMax(c, i);
    return;
  }
  const double price = PriceInGame(c, i);
  if (price > gm->coinAmount && !free && !ad) return;
  if (free && !ad) {
    Upgrade(c, i);
    return;
  }
  if (!free && !ad) {
    gm->TakeCoin(static_cast<float>(price));
    // Compares the balance left with the price just paid, not with the next one.
    GetUpgradeCostStatus();
    if (price > gm->coinAmount) {
      std::vector<Ref<GameObject>>& buy = Buttons(c);
      if (i < static_cast<int>(buy.size()) && buy[i]) {
        if (auto* slot = buy[i]->GetComponent<UpgradeSlot>()) slot->held = false;
      }
    }
    Upgrade(c, i);
    return;
  }
  RequestAdUpgrade(c, i);
}

void UpgradePanelUI::RequestAdUpgrade(Category c, int i) {
  UIManager* ui = UIManager::instance.get();
  AdService& ads = th::Ads();
  if (!ads.rewardLock) {
    upgradeIndex = i;
    SoundManager::SetCanPlaySound(false);
    if (ui) ui->BtnPause();
    AdService::Completion done;
    switch (c) {
      case Category::Atk: done = [this](bool s) { OnFinishAdUpgradeAtkSkill(s); }; break;
      case Category::Def: done = [this](bool s) { OnFinishAdUpgradeDefSkill(s); }; break;
      case Category::Util: done = [this](bool s) { OnFinishAdUpgradeUtilSkill(s); }; break;
    }
    if (ads.RequestRewarded(id(), std::move(done), "none") == AdService::kShown) return;
    if (ui) ui->BtnPause();
    SoundManager::SetCanPlaySound(true);
  }
  if (ui) ui->ShowAdNotLoaded();
}

void UpgradePanelUI::OnFinishAdUpgradeAtkSkill(bool Success) {
  FinishAdUpgrade(Category::Atk, Success, "OnFinishAdUpgradeAtkSkill");
}
void UpgradePanelUI::OnFinishAdUpgradeDefSkill(bool Success) {
  FinishAdUpgrade(Category::Def, Success, "OnFinishAdUpgradeDefSkill");
}
void UpgradePanelUI::OnFinishAdUpgradeUtilSkill(bool Success) {
  FinishAdUpgrade(Category::Util, Success, "OnFinishAdUpgradeUtilSkill");
}

void UpgradePanelUI::FinishAdUpgrade(Category c, bool success, const char* placement) {
  AnalyticsService::VideoAdsWatched("rewarded", placement, success ? "watched" : "didn't finish");
  if (UIManager* ui = UIManager::instance.get()) ui->BtnPause();
  SoundManager::SetCanPlaySound(true);
  if (success) {
    // The item may have been completed while the advertisement played (a free level at a wave).
    if (!Complete(c, upgradeIndex)) Upgrade(c, upgradeIndex);
  }
  th::Ads().rewardLock = true;
}

// ---- The effect of one purchase ----

void UpgradePanelUI::UpgradeAtk(int i) { Upgrade(Category::Atk, i); }
void UpgradePanelUI::UpgradeDef(int i) { Upgrade(Category::Def, i); }
void UpgradePanelUI::UpgradeUtil(int i) { Upgrade(Category::Util, i); }

void UpgradePanelUI::PurchaseFeedback() {
  if (UIManager::instance && UIManager::instance->canVibrate) th::Vibration().Vibrate(10);
  SoundManager::Play(&SoundManager::upgradeSkill);
  if (gm) SpawnUpgradeFX(scene(), gm->upgradeFX, gm->player.get());
}

void UpgradePanelUI::Upgrade(Category c, int i) {
  if (!um) return;
  UpgradeManager& u = *um;
  const int cat = static_cast<int>(c);
  if (i < 0 || i >= u.ItemCount(cat)) return;
  PurchaseFeedback();
  UpgradeManager::RaiseLevel(u.Levels(cat)[i]);
  UpgradeManager::RaiseLevel(u.LevelsTemp(cat)[i]);
  const ItemEffect kind = u.EffectOf(cat, i);
  if (kind == ItemEffect::Orbs) {
    BuyOrb(i);  // writes its own labels
    return;
  }
  EffectTargets targets = EffectTargets::OfScene();
  targets.gun = ps.get();
  targets.tower = ph.get();
  targets.run = gm.get();
  targets.camera = scene().mainCamera();
  targets.growth = &growth_;
  UpgradeEffects::Apply(kind, targets, EffectMoment::RunPurchase);
  GameObject* row = RowOf(c, i);
  SetText(ValueLabel(row), u.Data(cat)[i].labelAfterPurchase.Written(u.ShownValue(cat, i)));
  SetText(PriceLabel(row), UpgradeNumberFormat::Double(PriceInGame(c, i)));
  if (Complete(c, i)) ShowMax(c, i);
  const bool statsShown = kind == ItemEffect::GunDamage || kind == ItemEffect::Regeneration ||
                          kind == ItemEffect::ThunderBonus || kind == ItemEffect::FreeAtkChance;
  if (statsShown && UIManager::instance) UIManager::instance->GetPlayerEnemyStats();
}

// ---- Orbs ----

bool UpgradePanelUI::OrbsFull() const { return gm && gm->orbCount >= SavedState::kMaxOrbs; }

void UpgradePanelUI::BuyOrb(int i) {
  GameManager& g = *gm;
  if (g.orbCount < SavedState::kMaxOrbs) {
    if (g.orbCount >= 0 && g.orbCount < static_cast<int>(g.orbObjects.size())) SetShown(g.orbObjects[g.orbCount], true);
    ++g.orbCount;
    th::Save().SetInt(g.orbCountkey, g.orbCount);
    GameObject* row = DefRow(i);
    SetText(ValueLabel(row), um->defData[i].labelAfterPurchase.Written(um->ShownValue(1, i)));
    SetText(PriceLabel(row), UpgradeNumberFormat::Double(PriceInGame(Category::Def, i)));
    if (g.orbCount < SavedState::kMaxOrbs) return;
  }
  ShowMax(Category::Def, i);
}

bool UpgradePanelUI::Complete(Category c, int i) const {
  if (um && um->EffectOf(static_cast<int>(c), i) == ItemEffect::Orbs && OrbsFull()) return true;
  return um && um->AtLevelCap(static_cast<int>(c), i);
}

void UpgradePanelUI::ShowMax(Category c, int i) {
  std::vector<Ref<GameObject>>& buy = Buttons(c);
  std::vector<Ref<GameObject>>& adv = AdButtons(c);
  if (i < static_cast<int>(buy.size())) {
    if (Button* b = ButtonOf(buy[i])) b->interactable = false;
    if (Label* l = ButtonLabel(buy[i])) l->color = kAffordable;
    SetShown(buy[i], true);
    // A repeat in progress stops with the last level.
    if (buy[i]) {
      if (auto* slot = buy[i]->GetComponent<UpgradeSlot>()) slot->held = false;
    }
  }
  if (i < static_cast<int>(adv.size())) SetShown(adv[i], false);
  SetText(PriceLabel(RowOf(c, i)), "MAX");
}

// ---- Lookups ----

double UpgradePanelUI::PriceInGame(Category c, int i) const { return um->PriceInGame(static_cast<int>(c), i); }

std::vector<Ref<GameObject>>& UpgradePanelUI::Buttons(Category c) {
  return c == Category::Atk ? atkBtns : c == Category::Def ? defBtns : utilBtns;
}
std::vector<Ref<GameObject>>& UpgradePanelUI::AdButtons(Category c) {
  return c == Category::Atk ? atkBtnsAd : c == Category::Def ? defBtnsAd : utilBtnsAd;
}

GameObject* UpgradePanelUI::RowOf(Category c, int i) const {
  return c == Category::Atk ? AtkRow(i) : c == Category::Def ? DefRow(i) : UtilRow(i);
}

std::array<const Ref<GameObject>*, 6> UpgradePanelUI::atkGroups() const {
  return {&atkItemParent1, &atkItemParent2, &atkItemParent3, &atkItemParent4, &atkItemParent5, &atkItemParent6};
}
std::array<const Ref<GameObject>*, 8> UpgradePanelUI::defGroups() const {
  return {&defItemParent1, &defItemParent2, &defItemParent3, &defItemParent4,
          &defItemParent5, &defItemParent6, &defItemParent7, &defItemParent8};
}
std::array<const Ref<GameObject>*, 5> UpgradePanelUI::utilGroups() const {
  return {&utilsItemParent1, &utilsItemParent2, &utilsItemParent3, &utilsItemParent4, &utilsItemParent5};
}

}  // namespace th
