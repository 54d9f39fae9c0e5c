#include "workshop/UpgradeWorkshopPanel.h"

#include <algorithm>

#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "platform/AdService.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/SaturatingMath.h"
#include "platform/Scene.h"
#include "platform/StoredRange.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "run/GameManager.h"
#include "run/SavedState.h"
#include "screens/ClosePanel.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeEffects.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeNumberFormat.h"

namespace th {
namespace {

// Per category: the title, the groups shown before any step, the steps in all,
// the advertisement placement and the colour of an unaffordable price.
struct CategoryRules {
  const char* title;
  int groupsAtStart;
  int steps;
  const char* placement;
  Color unaffordable;
};
constexpr CategoryRules kRules[] = {
    {"攻击升级", 2, UpgradeManager::kAtkUnlockSteps, "OnFinishAdUnlockNewAtkSkills",
     UpgradeWorkshopPanel::kAtkUnaffordable},
    {"防御升级", 1, UpgradeManager::kDefUnlockSteps, "OnFinishAdUnlockNewDefSkills",
     UpgradeWorkshopPanel::kUnaffordable},
    {"公用设施升级", 1, UpgradeManager::kUtilUnlockSteps, "OnFinishAdUnlockNewUtilSkills",
     UpgradeWorkshopPanel::kUnaffordable},
};

template <class T>
bool Has(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size());
}

// A purchase button's text label (its child 0).
Label* ButtonLabel(const Ref<GameObject>& button) {
  GameObject* text = button ? button->GetChild(0) : nullptr;
  return text ? text->GetComponent<Label>() : nullptr;
}

GameObject* ChildOf(GameObject* o, int i) { return o ? o->GetChild(i) : nullptr; }

// Purchases and unlocks buzz for 10 ms unless vibration is switched off.
void PurchaseVibration() {
  if (UIManager::instance && UIManager::instance->canVibrate) th::Vibration().Vibrate(10);
}

}  // namespace

void UpgradeWorkshopPanel::Awake() { instance = this; }

void UpgradeWorkshopPanel::Start() {
  um = UpgradeManager::instance;
  gm = GameManager::instance;
  if (gm && gm->player) {
    ps = gm->player->GetComponent<PlayerShoot>();
    ph = gm->player->GetComponent<PlayerHealth>();
  }
  Bind(btnOpenAtk, [this] { OpenAtk(); });
  Bind(btnOpenDef, [this] { OpenDef(); });
  Bind(btnOpenUtil, [this] { OpenUtil(); });
  if (!um || !gm) return;  // a scene without the catalogue or the run has nothing to sell
  GetUpgradeStats();
  GetUpgradeCostStatus();
  GetUpgradeUnlockStatus();
  OpenAtk();
  for (int n = 0; n < static_cast<int>(atkBtns.size()); ++n) Bind(atkBtns[n], [this, n] { UpgradeAttack(n); });
  for (int n = 0; n < static_cast<int>(defBtns.size()); ++n) Bind(defBtns[n], [this, n] { UpgradeDefense(n); });
  for (int n = 0; n < static_cast<int>(utilBtns.size()); ++n) Bind(utilBtns[n], [this, n] { UpgradeUtil(n); });
}

// ---- Tabs ----

void UpgradeWorkshopPanel::OpenAtk() { OpenTab(Category::Atk); }
void UpgradeWorkshopPanel::OpenDef() { OpenTab(Category::Def); }
void UpgradeWorkshopPanel::OpenUtil() { OpenTab(Category::Util); }

void UpgradeWorkshopPanel::OpenTab(Category c) {
  SoundManager::Play(&SoundManager::btnTapLight);
  SetText(txtUpgradeClass, kRules[static_cast<int>(c)].title);
  const Ref<GameObject>* tabs[] = {&btnOpenAtk, &btnOpenDef, &btnOpenUtil};
  const Ref<GameObject>* pages[] = {&parentAtk, &parentDef, &parentUtil};
  for (int t = 0; t < 3; ++t) {
    const bool chosen = t == static_cast<int>(c);
    Tweens::ScaleY(tabs[t]->get(), chosen ? 1.15f : 1.0f, 0.1f);
    SetShown(*pages[t], chosen);
    if (GameObject* shineHolder = ChildOf(tabs[t]->get(), 0)) {
      if (auto* shine = shineHolder->GetComponent<ShineEffect>()) shine->SetEnabled(chosen);
    }
  }
}

// ---- Labels ----

void UpgradeWorkshopPanel::GetUpgradeStats() {
  if (!um) return;
  WriteStartLabels(Category::Atk);
  WriteStartLabels(Category::Def);
  WriteStartLabels(Category::Util);
  // Six orbs owned already, or an item at its cap: complete from the start.
  for (Category c : {Category::Atk, Category::Def, Category::Util}) {
    for (int i = 0; i < ItemCount(c); ++i) {
      if (Complete(c, i)) ShowMax(c, i);
    }
  }
}

void UpgradeWorkshopPanel::WriteStartLabels(Category c) {
  const Items items = ItemsOf(c);
  for (int n = 0; n < ItemCount(c); ++n) {
    GameObject* row = RowOf(c, n);
    if (!row) continue;
    SetText(row->GetChild(0), (*items.names)[n]);
    SetText(ValueLabel(row), um->Data(static_cast<int>(c))[n].label.Written(DisplayValue(c, n)));
    SetText(CostLabel(row), UpgradeNumberFormat::Double(Cost(c, n)));
  }
}

GameObject* UpgradeWorkshopPanel::CostLabel(GameObject* row) { return ChildOf(ChildOf(row, 2), 0); }

// ---- Affordability ----

void UpgradeWorkshopPanel::GetUpgradeCostStatus() {
  if (!um || !gm) return;
  RefreshCategory(Category::Atk);
  RefreshCategory(Category::Def);
  RefreshCategory(Category::Util);
}

void UpgradeWorkshopPanel::RefreshCategory(Category c) {
  std::vector<Ref<GameObject>>& buttons = Buttons(c);
  const Color unaffordable = kRules[static_cast<int>(c)].unaffordable;
  const double balance = gm->thunderAmount;
  const int n = std::min(static_cast<int>(buttons.size()), ItemCount(c));
  for (int i = 0; i < n; ++i) {
    if (Complete(c, i)) {
      ShowMax(c, i);
      continue;
    }
    const bool affordable = Cost(c, i) <= balance;
    if (Button* b = ButtonOf(buttons[i])) b->interactable = affordable;
    if (Label* l = ButtonLabel(buttons[i])) l->color = affordable ? kAffordable : unaffordable;
  }
}

// ---- Hidden groups and the start-up offers ----

void UpgradeWorkshopPanel::GetUpgradeUnlockStatus() {
  if (!um) return;
  // A count outside the category's steps can only come from a damaged save: below
  // zero reads as no step, above the last as every step.
  um->atkUnlockCount = ReadStoredInt(th::Save(), um->atkUnlockedKey, 0, 0, UpgradeManager::kAtkUnlockSteps);
  um->defUnlockCount = ReadStoredInt(th::Save(), um->defUnlockedKey, 0, 0, UpgradeManager::kDefUnlockSteps);
  um->utilUnlockCount = ReadStoredInt(th::Save(), um->utilUnlockedKey, 0, 0, UpgradeManager::kUtilUnlockSteps);
  for (Category c : {Category::Atk, Category::Def, Category::Util}) {
    HideLockedGroups(c);
    const int k = *ItemsOf(c).unlockCount;
    if (k < kRules[static_cast<int>(c)].steps) {
      GameObject* offer = BuildOffer(c, k, false);
      if (c == Category::Atk && k == 0) firstUnlockable = offer;
    }
  }
}

void UpgradeWorkshopPanel::HideLockedGroups(Category c) {
  const int shown = kRules[static_cast<int>(c)].groupsAtStart + *ItemsOf(c).unlockCount;
  const int groups = c == Category::Atk ? 6 : c == Category::Def ? 8 : 5;
  // Only hides: the groups the count opens keep the visibility the scene gave them.
  for (int g = shown + 1; g <= groups; ++g) SetShown(Group(c, g), false);
}

// The offer selling `step`, as the last child of the object holding the category's
// groups. A start-up offer takes the step the count names when it is pressed; an
// offer built after an unlock sells its own step and draws the name in yellow.
GameObject* UpgradeWorkshopPanel::BuildOffer(Category c, int step, bool afterUnlock) {
  Steps s = StepsOf(c);
  GameObject* holder = Group(c, 1) ? Group(c, 1)->parent() : nullptr;
  if (!s.offerTemplate || !holder || !Has(*s.names, step) || !Has(*s.prices, step)) return nullptr;
  GameObject* offer = scene().Instantiate(*s.offerTemplate, holder->position(), Quat::Identity(), holder);
  const std::string& name = (*s.names)[step];
  SetText(OfferTitle(offer), afterUnlock ? "解锁<color=yellow>" + name + "</color>" : "解锁" + name);
  SetText(OfferPrice(offer), std::to_string((*s.prices)[step]));
  Ref<GameObject> self(offer);
  for (int ad = 0; ad <= 1; ++ad) {
    Ref<GameObject> button(ad == 0 ? OfferThunderButton(offer) : OfferAdButton(offer));
    if (afterUnlock) {
      Bind(button, [this, c, step, self, ad] { RequestUnlock(c, step, self.get(), ad); });
    } else {
      Bind(button, [this, c, self, ad] {
        if (um) RequestUnlock(c, *ItemsOf(c).unlockCount, self.get(), ad);
      });
    }
  }
  *s.offer = offer;
  CheckOffer(c, step, offer);
  return offer;
}

void UpgradeWorkshopPanel::CheckThunderAvailabilityForNewAtkSkill(int i, GameObject* go) {
  CheckOffer(Category::Atk, i, go);
}
void UpgradeWorkshopPanel::CheckThunderAvailabilityForNewDefSkill(int i, GameObject* go) {
  CheckOffer(Category::Def, i, go);
}
void UpgradeWorkshopPanel::CheckThunderAvailabilityForNewUtilSkill(int i, GameObject* go) {
  CheckOffer(Category::Util, i, go);
}

void UpgradeWorkshopPanel::CheckOffer(Category c, int i, GameObject* go) {
  const std::vector<int>& prices = *StepsOf(c).prices;
  if (!go || !gm || !Has(prices, i)) return;
  const bool affordable = gm->thunderAmount >= static_cast<float>(prices[i]);
  SetShown(OfferThunderButton(go), affordable);
  SetShown(OfferAdButton(go), !affordable);
}

// After a purchase: the category's offer follows the new balance. A category
// whose last step is taken has no offer left to refresh.
void UpgradeWorkshopPanel::RefreshOffer(Category c) {
  const int count = *ItemsOf(c).unlockCount;
  if (count >= kRules[static_cast<int>(c)].steps) return;
  GameObject* offer = StepsOf(c).offer->get();
  // An offer that is dissolving keeps its buttons hidden until it is replaced.
  if (!offer || dissolving_[static_cast<int>(c)] == offer) return;
  CheckOffer(c, count, offer);
}

GameObject* UpgradeWorkshopPanel::OfferTitle(GameObject* offer) { return ChildOf(ChildOf(offer, 0), 0); }
GameObject* UpgradeWorkshopPanel::OfferThunderButton(GameObject* offer) { return ChildOf(ChildOf(offer, 0), 1); }
GameObject* UpgradeWorkshopPanel::OfferAdButton(GameObject* offer) { return ChildOf(ChildOf(offer, 0), 2); }
GameObject* UpgradeWorkshopPanel::OfferPrice(GameObject* offer) { return ChildOf(OfferThunderButton(offer), 0); }
GameObject* UpgradeWorkshopPanel::OfferPointer(GameObject* offer) { return ChildOf(OfferThunderButton(offer), 2); }

GameObject* UpgradeWorkshopPanel::FirstOfferPointer() const { return OfferPointer(firstUnlockable.get()); }

// ---- Unlocking ----

void UpgradeWorkshopPanel::UnlockNewAtkUpgrade(int i, GameObject* unlockItem, int ad) {
  RequestUnlock(Category::Atk, i, unlockItem, ad);
}
void UpgradeWorkshopPanel::UnlockNewDefUpgrade(int i, GameObject* unlockItem, int ad) {
  RequestUnlock(Category::Def, i, unlockItem, ad);
}
void UpgradeWorkshopPanel::UnlockNewUtilUpgrade(int i, GameObject* unlockItem, int ad) {
  RequestUnlock(Category::Util, i, unlockItem, ad);
}

// Steps are taken in order, each once, through an offer that is still up.
bool UpgradeWorkshopPanel::StepOpen(Category c, int i, GameObject* unlockItem) {
  if (!um || !gm || !unlockItem || unlockItem->destroyed()) return false;
  if (dissolving_[static_cast<int>(c)] == unlockItem) return false;
  if (i != *ItemsOf(c).unlockCount || i >= kRules[static_cast<int>(c)].steps) return false;
  return Has(*StepsOf(c).prices, i);
}

void UpgradeWorkshopPanel::RequestUnlock(Category c, int i, GameObject* unlockItem, int ad) {
  if (!StepOpen(c, i, unlockItem)) return;
  Steps s = StepsOf(c);
  const int price = (*s.prices)[i];
  if (ad == 0 && gm->thunderAmount >= static_cast<float>(price)) {
    PurchaseVibration();
    SoundManager::Play(&SoundManager::unlockSkill);
    gm->TakeThunder(static_cast<float>(price));
    Unlock(c, i, unlockItem);
    return;
  }
  if (ad != 1) return;  // a thunder request without enough thunder does nothing
  AdService& ads = th::Ads();
  if (!ads.rewardLock) {
    *s.pendingStep = i;
    *s.offer = unlockItem;
    SoundManager::SetCanPlaySound(false);
    AdService::Completion done;
    switch (c) {
      case Category::Atk: done = [this](bool ok) { OnFinishAdUnlockNewAtkSkills(ok); }; break;
      case Category::Def: done = [this](bool ok) { OnFinishAdUnlockNewDefSkills(ok); }; break;
      case Category::Util: done = [this](bool ok) { OnFinishAdUnlockNewUtilSkills(ok); }; break;
    }
    if (ads.RequestRewarded(id(), std::move(done), kRules[static_cast<int>(c)].placement) == AdService::kShown) {
      return;
    }
    SoundManager::SetCanPlaySound(true);
  }
  if (UIManager* ui = UIManager::instance.get()) StartRoutine(ui->AdnotLoadedPopup());
}

void UpgradeWorkshopPanel::OnFinishAdUnlockNewAtkSkills(bool Success) { FinishAdUnlock(Category::Atk, Success); }
void UpgradeWorkshopPanel::OnFinishAdUnlockNewDefSkills(bool Success) { FinishAdUnlock(Category::Def, Success); }
void UpgradeWorkshopPanel::OnFinishAdUnlockNewUtilSkills(bool Success) { FinishAdUnlock(Category::Util, Success); }

void UpgradeWorkshopPanel::FinishAdUnlock(Category c, bool success) {
  const char* placement = kRules[static_cast<int>(c)].placement;
  if (success) {
    AnalyticsService::VideoAdsWatched("rewarded", placement, "watched");
    SoundManager::SetCanPlaySound(true);
    Steps s = StepsOf(c);
    // The step may have been taken with thunder while the advertisement played.
    if (StepOpen(c, *s.pendingStep, s.offer->get())) {
      Unlock(c, *s.pendingStep, s.offer->get());
      PurchaseVibration();
      SoundManager::Play(&SoundManager::unlockSkill);
    }
  } else {
    AnalyticsService::VideoAdsWatched("rewarded", placement, "didn't finish");
    SoundManager::SetCanPlaySound(true);
  }
  th::Ads().rewardLock = true;
}

void UpgradeWorkshopPanel::UnlockAtk(int i, GameObject* unlockItem) {
  if (StepOpen(Category::Atk, i, unlockItem)) Unlock(Category::Atk, i, unlockItem);
}
void UpgradeWorkshopPanel::UnlockDef(int i, GameObject* unlockItem) {
  if (StepOpen(Category::Def, i, unlockItem)) Unlock(Category::Def, i, unlockItem);
}
void UpgradeWorkshopPanel::UnlockUtil(int i, GameObject* unlockItem) {
  if (StepOpen(Category::Util, i, unlockItem)) Unlock(Category::Util, i, unlockItem);
}

void UpgradeWorkshopPanel::Unlock(Category c, int i, GameObject* unlockItem) {
  if (GameObject* frame = ChildOf(unlockItem, 0)) {
    if (auto* dissolve = frame->GetComponent<DissolveEffect>()) dissolve->Play();
  }
  dissolving_[static_cast<int>(c)] = unlockItem;
  StartRoutine(DissolveRoutine(i, unlockItem, static_cast<int>(c)));
  GetUpgradeCostStatus();
  const Items items = ItemsOf(c);
  if (Has(*items.stepStatus, i)) (*items.stepStatus)[i] = 1;
  th::Save().SetInt(SavedState::Indexed(*items.stepStatusKey, i), 1);
}

Routine UpgradeWorkshopPanel::DissolveRoutine(int i, Ref<GameObject> unlockItem, int type) {
  if (type < 0 || type > 2 || !um) co_return;
  const Category c = static_cast<Category>(type);
  SetShown(OfferTitle(unlockItem.get()), false);
  SetShown(OfferThunderButton(unlockItem.get()), false);
  // The step is recorded at once, so it survives leaving the scene during the wait.
  int& count = *ItemsOf(c).unlockCount;
  ++count;
  const int k = count;
  th::Save().SetInt(*ItemsOf(c).unlockedKey, k);
  Announce(c, k);

  co_await WaitForSeconds(kDissolveSeconds);

  if (GameObject* offer = unlockItem.get()) scene().Destroy(offer);
  if (dissolving_[type] == unlockItem) dissolving_[type].reset();
  Steps s = StepsOf(c);
  if (Has(*s.groups, i)) SetShown((*s.groups)[i], true);
  if (k < kRules[type].steps) {
    GameObject* next = BuildOffer(c, i + 1, true);
    if (c == Category::Atk && next) TutorialHook();
  }
}

// The new items of the step just taken, each in its own popup over the home screen.
void UpgradeWorkshopPanel::Announce(Category c, int count) {
  UIManager* ui = UIManager::instance.get();
  GameObject* host = ui && ui->panelWorkshop ? ui->panelWorkshop->parent() : nullptr;
  const std::vector<int>& announced = *StepsOf(c).announced;
  if (!newSkillDescTemplate || !host || !Has(announced, count - 1)) return;
  const Items items = ItemsOf(c);
  const int first = 2 * (count + kRules[static_cast<int>(c)].groupsAtStart) - 2;
  for (int j = 0; j < announced[count - 1]; ++j) {
    const int m = first + j;
    if (!Has(*items.names, m)) break;
    GameObject* popup = scene().Instantiate(*newSkillDescTemplate, host->position(), Quat::Identity(), host);
    GameObject* body = popup->GetChild(1);
    GameObject* text = ChildOf(body, 0);
    SetText(ChildOf(text, 0), (*items.names)[m]);
    SetText(ChildOf(text, 1), Has(*items.descs, m) ? (*items.descs)[m] : std::string());
    QueueAnnouncement(popup);
  }
}

namespace {
void PutUp(GameObject* popup) {
  SetShown(popup, true);
  if (GameObject* body = popup->GetChild(1)) Tweens::Scale(body, 1.1f, 0.2f).SetLoops(2, LoopType::Yoyo);
}
}  // namespace

void UpgradeWorkshopPanel::QueueAnnouncement(GameObject* popup) {
  GameObject* last = lastAnnouncement_.get();
  ClosePanel* ahead = last ? last->GetComponent<ClosePanel>() : nullptr;
  lastAnnouncement_ = Ref<GameObject>(popup);
  if (!ahead || ahead->closed()) {
    PutUp(popup);
    return;
  }
  SetShown(popup, false);
  ahead->onClosed = [next = Ref<GameObject>(popup)] {
    if (GameObject* p = next.get()) PutUp(p);
  };
}

// The first attack unlock moves the tutorial on to the cards tab.
void UpgradeWorkshopPanel::TutorialHook() {
  TutorialManager* t = TutorialManager::instance.get();
  if (!t || t->tutorialLevel > 4) return;
  if (t->tutorialLevel != 4) {
    ++t->tutorialLevel;
    th::Save().SetInt(t->tutKey, t->tutorialLevel);
  }
  SetShown(FirstOfferPointer(), false);
  if (Has(t->tutObjects, 3)) SetShown(t->tutObjects[3], true);
}

// ---- Permanent purchases ----

void UpgradeWorkshopPanel::UpgradeAttack(int i) { Purchase(Category::Atk, i); }
void UpgradeWorkshopPanel::UpgradeDefense(int i) { Purchase(Category::Def, i); }
void UpgradeWorkshopPanel::UpgradeUtil(int i) { Purchase(Category::Util, i); }

void UpgradeWorkshopPanel::Purchase(Category c, int i) {
  if (!um || !gm || i < 0 || i >= ItemCount(c)) return;
  // Six orbs is all the tower carries, and an item at its cap gains nothing more: a complete item
  // takes no more thunder and no more levels.
  if (Complete(c, i)) {
    ShowMax(c, i);
    return;
  }
  const double cost = Cost(c, i);
  if (cost > gm->thunderAmount) return;
  if (c == Category::Atk && TutorialManager::Level() == 2) {
    TutorialManager& t = *TutorialManager::instance;
    t.HidePrevTut(2);
    t.HidePrevTut(t.tutorialLevel - 1);
    SetShown(FirstOfferPointer(), true);
  }
  PurchaseVibration();
  SoundManager::Play(&SoundManager::upgradeSkill);
  if (ParticleEffect* fx = upgradeSkillFX.get()) fx->Play();
  gm->TakeThunder(static_cast<float>(cost));
  const Items items = ItemsOf(c);
  const int level = UpgradeManager::RaiseLevel((*items.levels)[i]);
  th::Save().SetInt(SavedState::Indexed(*items.levelKey, i), level);
  GetUpgradeCostStatus();

  GameObject* row = RowOf(c, i);
  const ItemEffect kind = um->EffectOf(static_cast<int>(c), i);
  if (kind == ItemEffect::Orbs) {
    BuyOrb(i);  // writes its own labels
  } else {
    EffectTargets targets = EffectTargets::OfScene();
    targets.gun = ps.get();
    targets.tower = ph.get();
    targets.run = gm.get();
    targets.camera = scene().mainCamera();
    targets.growth = &growth_;
    UpgradeEffects::Apply(kind, targets, EffectMoment::WorkshopPurchase);
    SetText(ValueLabel(row), um->Data(static_cast<int>(c))[i].labelAfterPurchase.Written(DisplayValue(c, i)));
    SetText(CostLabel(row), UpgradeNumberFormat::Double(Cost(c, i)));
    if (Complete(c, i)) ShowMax(c, i);
    const bool statsShown = kind == ItemEffect::GunDamage || kind == ItemEffect::Regeneration ||
                            kind == ItemEffect::ThunderBonus || kind == ItemEffect::FreeAtkChance;
    if (statsShown && UIManager::instance) UIManager::instance->GetPlayerEnemyStats();
  }
  RefreshOffer(c);
}

// ---- Orbs ----

bool UpgradeWorkshopPanel::OrbsFull() const { return gm && gm->orbCount >= SavedState::kMaxOrbs; }

void UpgradeWorkshopPanel::BuyOrb(int i) {
  GameManager& g = *gm;
  if (g.orbCount < SavedState::kMaxOrbs) {
    if (Has(g.orbObjects, g.orbCount)) SetShown(g.orbObjects[g.orbCount], true);
    ++g.orbCount;
    th::Save().SetInt(g.orbCountkey, g.orbCount);
    GameObject* row = DefRow(i);
    SetText(ValueLabel(row), um->defData[i].labelAfterPurchase.Written(DisplayValue(Category::Def, i)));
    SetText(CostLabel(row), UpgradeNumberFormat::Double(Cost(Category::Def, i)));
    if (g.orbCount < SavedState::kMaxOrbs) return;
  }
  ShowMax(Category::Def, i);
}

bool UpgradeWorkshopPanel::Complete(Category c, int i) const {
  if (um && um->EffectOf(static_cast<int>(c), i) == ItemEffect::Orbs && OrbsFull()) return true;
  return um && um->AtLevelCap(static_cast<int>(c), i);
}

void UpgradeWorkshopPanel::ShowMax(Category c, int i) {
  std::vector<Ref<GameObject>>& buttons = Buttons(c);
  if (Has(buttons, i)) {
    if (Button* b = ButtonOf(buttons[i])) b->interactable = false;
    if (Label* l = ButtonLabel(buttons[i])) l->color = kAffordable;
  }
  SetText(CostLabel(RowOf(c, i)), "MAX");
}

// ---- Lookups ----

UpgradeWorkshopPanel::Steps UpgradeWorkshopPanel::StepsOf(Category c) {
  switch (c) {
    case Category::Atk:
      return {&unlockAtkUpgradeName, &unlockAtkUpgradePrice, &atkItemParents, &atkToUnlockEachTime,
              unlockAtkParentTemplate, &unlockAtkIndex, &unlockAtkItemObject};
    case Category::Def:
      return {&unlockDefUpgradeName, &unlockDefUpgradePrice, &defItemParents, &defToUnlockEachTime,
              unlockDefParentTemplate, &unlockDefIndex, &unlockDefItemObject};
    case Category::Util: break;
  }
  return {&unlockUtilUpgradeName, &unlockUtilUpgradePrice, &utilItemParents, &utilToUnlockEachTime,
          unlockUtilParentTemplate, &unlockUtilIndex, &unlockUtilItemObject};
}

UpgradeWorkshopPanel::Items UpgradeWorkshopPanel::ItemsOf(Category c) const {
  UpgradeManager& u = *um;
  switch (c) {
    case Category::Atk:
      return {&u.atkLevels,      &u.atkNames,       &u.atkDesc,         &u.atkValue,
              &u.atkValueInc,    &u.atkCostHome,    &u.atkCostInc,      &u.atkLevelKey,
              &u.atkUnlockCount, &u.atkUnlockedKey, &u.atkItemParentStatus, &u.atkItemParentStatusKey};
    case Category::Def:
      return {&u.defLevels,      &u.defNames,       &u.defDesc,         &u.defValue,
              &u.defValueInc,    &u.defCostHome,    &u.defCostInc,      &u.defLevelKey,
              &u.defUnlockCount, &u.defUnlockedKey, &u.defItemParentStatus, &u.defItemParentStatusKey};
    case Category::Util: break;
  }
  return {&u.utilLevels,      &u.utilNames,       &u.utilDesc,         &u.utilValue,
          &u.utilValueInc,    &u.utilCostHome,    &u.utilCostInc,      &u.utilLevelKey,
          &u.utilUnlockCount, &u.utilUnlockedKey, &u.utilItemParentStatus, &u.utilItemParentStatusKey};
}

// Items every list of the category covers (they are index-aligned in a sound catalogue).
int UpgradeWorkshopPanel::ItemCount(Category c) const {
  if (!um) return 0;
  const Items items = ItemsOf(c);
  size_t n = items.levels->size();
  n = std::min({n, items.names->size(), items.values->size(), items.valueIncs->size(), items.costsHome->size(),
                items.costIncs->size()});
  return static_cast<int>(n);
}

double UpgradeWorkshopPanel::DisplayValue(Category c, int i) const { return um->ShownValue(static_cast<int>(c), i); }

double UpgradeWorkshopPanel::Cost(Category c, int i) const {
  const Items items = ItemsOf(c);
  return (*items.costsHome)[i] + (*items.costIncs)[i] * (*items.levels)[i];
}

std::vector<Ref<GameObject>>& UpgradeWorkshopPanel::Buttons(Category c) {
  return c == Category::Atk ? atkBtns : c == Category::Def ? defBtns : utilBtns;
}

GameObject* UpgradeWorkshopPanel::RowOf(Category c, int i) const {
  return c == Category::Atk ? AtkRow(i) : c == Category::Def ? DefRow(i) : UtilRow(i);
}

GameObject* UpgradeWorkshopPanel::Group(Category c, int g) const {
  switch (c) {
    case Category::Atk: return g >= 1 && g <= 6 ? atkGroups()[g - 1]->get() : nullptr;
    case Category::Def: return g >= 1 && g <= 8 ? defGroups()[g - 1]->get() : nullptr;
    case Category::Util: break;
  }
  return g >= 1 && g <= 5 ? utilGroups()[g - 1]->get() : nullptr;
}

std::array<const Ref<GameObject>*, 6> UpgradeWorkshopPanel::atkGroups() const {
  return {&atkItemParent1, &atkItemParent2, &atkItemParent3, &atkItemParent4, &atkItemParent5, &atkItemParent6};
}
std::array<const Ref<GameObject>*, 8> UpgradeWorkshopPanel::defGroups() const {
  return {&defItemParent1, &defItemParent2, &defItemParent3, &defItemParent4,
          &defItemParent5, &defItemParent6, &defItemParent7, &defItemParent8};
}
std::array<const Ref<GameObject>*, 5> UpgradeWorkshopPanel::utilGroups() const {
  return {&utilsItemParent1, &utilsItemParent2, &utilsItemParent3, &utilsItemParent4, &utilsItemParent5};
}

}  // namespace th
