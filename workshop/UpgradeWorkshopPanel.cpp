#include "workshop/UpgradeWorkshopPanel.h"

#include "platform/AdService.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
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
#include "upgrades/UpgradeManager.h"

namespace th {
namespace {

// Per category: the title, the groups shown before any step, the steps in all and the
// advertisement placement.
struct CategoryRules {
  const char* title;
  int groupsAtStart;
  int steps;
  const char* placement;
};
constexpr CategoryRules kRules[] = {
    {"攻击升级", 2, UpgradeManager::kAtkUnlockSteps, "OnFinishAdUnlockNewAtkSkills"},
    {"防御升级", 1, UpgradeManager::kDefUnlockSteps, "OnFinishAdUnlockNewDefSkills"},
    {"公用设施升级", 1, UpgradeManager::kUtilUnlockSteps, "OnFinishAdUnlockNewUtilSkills"},
};

// Guards an index against both ends of a list; a negative index is refused before the size is
// compared.
template <class T>
bool Has(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size());
}

// Passes null through, so calls can be nested down a hierarchy and the result checked once at the
// end.
GameObject* ChildOf(GameObject* o, int i) { return o ? o->GetChild(i) : nullptr; }

// Purchases and unlocks buzz for 10 ms unless vibration is switched off.
void PurchaseVibration() {
  if (UIManager::instance && UIManager::instance->canVibrate) th::Vibration().Vibrate(10);
}

}  // namespace

void UpgradeWorkshopPanel::Awake() { instance = this; }

void UpgradeWorkshopPanel::Start() {
  TakeLinks();
  if (gm) {
    gm->onThunderChanged = [self = Ref<UpgradeWorkshopPanel>(this)] {
      if (UpgradeWorkshopPanel* w = self.get()) w->RefreshForBalance();
    };
  }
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

void UpgradeWorkshopPanel::OpenTab(int tab) {
  SoundManager::Play(&SoundManager::btnTapLight);
  SetText(txtUpgradeClass, kRules[tab].title);
  ShopPages::OpenTab({btnOpenAtk.get(), btnOpenDef.get(), btnOpenUtil.get()},
                     {parentAtk.get(), parentDef.get(), parentUtil.get()}, tab, 1.15f);
}

// ---- Labels and buttons ----

void UpgradeWorkshopPanel::GetUpgradeCostStatus() {
  if (shop_.Ready()) ForEachItem([this](int c, int i) { pages_.ShowOffer(shop_, c, i); });
}

void UpgradeWorkshopPanel::RefreshForBalance() {
  GetUpgradeCostStatus();
  for (Category c : {Category::Atk, Category::Def, Category::Util}) RefreshOffer(c);
}

bool UpgradeWorkshopPanel::AnyAffordable() const {
  bool any = false;
  ForEachItem([&](int c, int i) { any = any || shop_.OfferOf(c, i) == UpgradeShop::Offer::Affordable; });
  return any;
}

// ---- Hidden groups and the start-up offers ----

void UpgradeWorkshopPanel::GetUpgradeUnlockStatus() {
  if (!um) return;
  // A count outside the category's steps can only come from a damaged save: below
  // zero reads as no step, above the last as every step.
  um->atkUnlockCount = ReadStoredInt(th::Save(), um->atkUnlockedKey, 0, 0, UpgradeManager::kAtkUnlockSteps);
  um->defUnlockCount = ReadStoredInt(th::Save(), um->defUnlockedKey, 0, 0, UpgradeManager::kDefUnlockSteps);
  um->utilUnlockCount = ReadStoredInt(th::Save(), um->utilUnlockedKey, 0, 0, UpgradeManager::kUtilUnlockSteps);
  // The counts must be loaded before this loop, because they decide both which groups are hidden
  // and which step each offer sells.
  for (Category c : {Category::Atk, Category::Def, Category::Util}) {
    HideLockedGroups(c);
    const int k = *ItemsOf(c).unlockCount;
    // The count is also the index of the next step: with 2 steps taken, step 2 is on sale. When
    // the count equals the number of steps, no offer is built.
    if (k < kRules[static_cast<int>(c)].steps) {
      GameObject* offer = BuildOffer(c, k, false);
      // Remembered only while no attack step has been taken; the tutorial pointer is looked up
      // inside this offer.
      if (c == Category::Atk && k == 0) firstUnlockable = offer;
    }
  }
}

void UpgradeWorkshopPanel::HideLockedGroups(Category c) {
  pages_.HideLockedGroups(static_cast<int>(c), *ItemsOf(c).unlockCount);
}

// The offer selling `step`, as the last child of the object holding the category's
// groups. A start-up offer takes the step the count names when it is pressed; an
// offer built after an unlock sells its own step and draws the name in yellow.
GameObject* UpgradeWorkshopPanel::BuildOffer(Category c, int step, bool afterUnlock) {
  Steps s = StepsOf(c);
  GameObject* holder = Group(c, 1) ? Group(c, 1)->parent() : nullptr;
  // With no template, no holder, or no name or price for the step, nothing is built and the stored
  // offer stays as it was. Callers must accept null.
  if (!s.offerTemplate || !holder || !Has(*s.names, step) || !Has(*s.prices, step)) return nullptr;
  GameObject* offer = scene().Instantiate(*s.offerTemplate, holder->position(), Quat::Identity(), holder);
  const std::string& name = (*s.names)[step];
  SetText(OfferTitle(offer), afterUnlock ? "解锁<color=yellow>" + name + "</color>" : "解锁" + name);
  SetText(OfferPrice(offer), std::to_string((*s.prices)[step]));
  // The handlers keep a Ref and resolve it when the button is pressed; StepOpen then refuses a
  // null or destroyed offer.
  Ref<GameObject> self(offer);
  // The value of ad becomes the payment kind that RequestUnlock tests: 0 is the thunder button, 1
  // the advertisement button.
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
  // Sets the buttons for the current balance straight away, so a new offer does not have to wait
  // for the next purchase.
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

// Shows one button and hides the other: thunder when the balance covers the price, the
// advertisement when it does not. A missing offer, a missing run or a step without a price leaves
// both as they are.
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

// These five lookups fix the layout an offer template must have. Child 0 is the frame, holding
// title, thunder button and advertisement button as children 0, 1 and 2; the price and the pointer
// are children 0 and 2 of the thunder button.
GameObject* UpgradeWorkshopPanel::OfferTitle(GameObject* offer) { return ChildOf(ChildOf(offer, 0), 0); }
GameObject* UpgradeWorkshopPanel::OfferThunderButton(GameObject* offer) { return ChildOf(ChildOf(offer, 0), 1); }
GameObject* UpgradeWorkshopPanel::OfferAdButton(GameObject* offer) { return ChildOf(ChildOf(offer, 0), 2); }
GameObject* UpgradeWorkshopPanel::OfferPrice(GameObject* offer) { return ChildOf(OfferThunderButton(offer), 0); }
GameObject* UpgradeWorkshopPanel::OfferPointer(GameObject* offer) { return ChildOf(OfferThunderButton(offer), 2); }

// Gives null when no first attack offer was built.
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
  // The one gate in front of each unlock, whether paid with thunder, earned by an advertisement or
  // called directly. It is asked again after an advertisement, since the state may have changed
  // meanwhile.
  if (!um || !gm || !unlockItem || unlockItem->destroyed()) return false;
  if (dissolving_[static_cast<int>(c)] == unlockItem) return false;
  // Only the step equal to the count passes. With 2 steps taken, step 1 is refused as already
  // owned and step 3 as too early.
  if (i != *ItemsOf(c).unlockCount || i >= kRules[static_cast<int>(c)].steps) return false;
  // Callers index the price list without a check of their own, relying on this test.
  return Has(*StepsOf(c).prices, i);
}

// A thunder request either completes here or ends silently. An advertisement request ends in a
// shown advertisement or in the popup that none is loaded.
void UpgradeWorkshopPanel::RequestUnlock(Category c, int i, GameObject* unlockItem, int ad) {
  if (!StepOpen(c, i, unlockItem)) return;
  Steps s = StepsOf(c);
  const int price = (*s.prices)[i];
  if (ad == 0 && gm->thunderAmount >= static_cast<float>(price)) {
    PurchaseVibration();
    SoundManager::Play(&SoundManager::unlockSkill);
    // Thunder is taken before Unlock, because Unlock refreshes the affordability of all items and
    // must see the reduced balance.
    gm->TakeThunder(static_cast<float>(price));
    Unlock(c, i, unlockItem);
    return;
  }
  if (ad != 1) return;  // a thunder request without enough thunder does nothing
  AdService& ads = th::Ads();
  if (!ads.rewardLock) {
    *s.pendingStep = i;
    *s.offer = unlockItem;
    // The step and its offer are stored before the request because the completion receives only a
    // success flag and reads them back. Sound goes off for the advertisement; FinishAdUnlock turns
    // it on again for either outcome.
    SoundManager::SetCanPlaySound(false);
    AdService::Completion done;
    switch (c) {
      case Category::Atk: done = [this](bool ok) { OnFinishAdUnlockNewAtkSkills(ok); }; break;
      case Category::Def: done = [this](bool ok) { OnFinishAdUnlockNewDefSkills(ok); }; break;
      case Category::Util: done = [this](bool ok) { OnFinishAdUnlockNewUtilSkills(ok); }; break;
    }
    // Any result other than kShown falls through: sound is restored here and the popup follows.
    if (ads.RequestRewarded(id(), std::move(done), kRules[static_cast<int>(c)].placement) == AdService::kShown) {
      return;
    }
    SoundManager::SetCanPlaySound(true);
  }
  // Reached both when the reward lock is set and when the request showed nothing.
  if (UIManager* ui = UIManager::instance.get()) StartRoutine(ui->AdnotLoadedPopup());
}

void UpgradeWorkshopPanel::OnFinishAdUnlockNewAtkSkills(bool Success) { FinishAdUnlock(Category::Atk, Success); }
void UpgradeWorkshopPanel::OnFinishAdUnlockNewDefSkills(bool Success) { FinishAdUnlock(Category::Def, Success); }
void UpgradeWorkshopPanel::OnFinishAdUnlockNewUtilSkills(bool Success) { FinishAdUnlock(Category::Util, Success); }

// Success and failure are both reported and both restore sound, but only success can unlock.
void UpgradeWorkshopPanel::FinishAdUnlock(Category c, bool success) {
  const char* placement = kRules[static_cast<int>(c)].placement;
  if (success) {
    AnalyticsService::VideoAdsWatched("rewarded", placement, "watched");
    SoundManager::SetCanPlaySound(true);
    Steps s = StepsOf(c);
    // The step may have been taken with thunder while the advertisement played.
    if (StepOpen(c, *s.pendingStep, s.offer->get())) {
      // Sound is already back on at this point, so the unlock sound can be heard. If the step is
      // no longer open, the watched advertisement is still reported but nothing is unlocked.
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

// This and the two methods below unlock without taking payment, yet still go through StepOpen, so
// they cannot repeat or skip a step.
void UpgradeWorkshopPanel::UnlockAtk(int i, GameObject* unlockItem) {
  if (StepOpen(Category::Atk, i, unlockItem)) Unlock(Category::Atk, i, unlockItem);
}
void UpgradeWorkshopPanel::UnlockDef(int i, GameObject* unlockItem) {
  if (StepOpen(Category::Def, i, unlockItem)) Unlock(Category::Def, i, unlockItem);
}
void UpgradeWorkshopPanel::UnlockUtil(int i, GameObject* unlockItem) {
  if (StepOpen(Category::Util, i, unlockItem)) Unlock(Category::Util, i, unlockItem);
}

// Expects a step that StepOpen has just accepted and that is already paid for; it checks neither
// again.
void UpgradeWorkshopPanel::Unlock(Category c, int i, GameObject* unlockItem) {
  if (GameObject* frame = ChildOf(unlockItem, 0)) {
    if (auto* dissolve = frame->GetComponent<DissolveEffect>()) dissolve->Play();
  }
  // From here until the routine clears it, StepOpen refuses this offer, so a second press during
  // the dissolve cannot take another step.
  dissolving_[static_cast<int>(c)] = unlockItem;
  StartRoutine(DissolveRoutine(i, unlockItem, static_cast<int>(c)));
  GetUpgradeCostStatus();
  const Items items = ItemsOf(c);
  // The flag for the single step is kept apart from the running count, which DissolveRoutine
  // saves.
  if (Has(*items.stepStatus, i)) (*items.stepStatus)[i] = 1;
  th::Save().SetInt(SavedState::Indexed(*items.stepStatusKey, i), 1);
}

// The offer is passed as a Ref because the routine outlives the call and the object may be gone
// after the wait. The unlock falls into two halves: recording and announcing before the wait,
// changing the scene after it.
Routine UpgradeWorkshopPanel::DissolveRoutine(int i, Ref<GameObject> unlockItem, int type) {
  if (type < 0 || type > 2 || !um) co_return;
  const Category c = static_cast<Category>(type);
  SetShown(OfferTitle(unlockItem.get()), false);
  SetShown(OfferThunderButton(unlockItem.get()), false);
  // The step is recorded at once, so it survives leaving the scene during the wait.
  int& count = *ItemsOf(c).unlockCount;
  ++count;
  // Keeps the count as it stood after this step, so the code after the wait works with that value.
  const int k = count;
  th::Save().SetInt(*ItemsOf(c).unlockedKey, k);
  Announce(c, k);

  co_await WaitForSeconds(kDissolveSeconds);

  if (GameObject* offer = unlockItem.get()) scene().Destroy(offer);
  // Cleared only if it still names this offer, so a mark set for another offer is left alone.
  if (dissolving_[type] == unlockItem) dissolving_[type].reset();
  Steps s = StepsOf(c);
  // The group list is indexed by step, not by group number: step 0 opens the first group that was
  // hidden at the start.
  if (Has(*s.groups, i)) SetShown((*s.groups)[i], true);
  if (k < kRules[type].steps) {
    // StepOpen let through only i equal to the count, so i + 1 is the step the new count names.
    // The last step builds nothing.
    GameObject* next = BuildOffer(c, i + 1, true);
    // Runs after any attack step that leaves a further offer; the tutorial level checked inside
    // decides whether something happens.
    if (c == Category::Atk && next) TutorialHook();
  }
}

// The new items of the step just taken, each in its own popup over the home screen.
void UpgradeWorkshopPanel::Announce(Category c, int count) {
  // Without a template, a host or an entry for this step the popups are skipped; the unlock itself
  // goes on.
  UIManager* ui = UIManager::instance.get();
  GameObject* host = ui && ui->panelWorkshop ? ui->panelWorkshop->parent() : nullptr;
  const std::vector<int>& announced = *StepsOf(c).announced;
  if (!newSkillDescTemplate || !host || !Has(announced, count - 1)) return;
  const Items items = ItemsOf(c);
  // Groups hold two items each, so this is the first item of the newly opened group. The first
  // attack step gives 2 * (1 + 2) - 2 = 4, as groups 1 and 2 hold items 0 to 3. The first defence
  // step gives 2 * (1 + 1) - 2 = 2.
  const int first = 2 * (count + kRules[static_cast<int>(c)].groupsAtStart) - 2;
  for (int j = 0; j < announced[count - 1]; ++j) {
    const int m = first + j;
    // Stops at the end of the catalogue if the step announces more items than exist.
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
  // Two yoyo loops grow the body to 1.1 and bring it back, so it ends at its normal size.
  if (GameObject* body = popup->GetChild(1)) Tweens::Scale(body, 1.1f, 0.2f).SetLoops(2, LoopType::Yoyo);
}
}  // namespace

// Links popups into a chain so that one shows at a time. For A, B and C in a row, A goes up at
// once, closing A shows B, and closing B shows C. Only the newest popup is remembered, since each
// needs to know just the one ahead of it.
void UpgradeWorkshopPanel::QueueAnnouncement(GameObject* popup) {
  GameObject* last = lastAnnouncement_.get();
  ClosePanel* ahead = last ? last->GetComponent<ClosePanel>() : nullptr;
  // Replaced before the early return, so a popup that goes up at once is also the one the next
  // popup waits for.
  lastAnnouncement_ = Ref<GameObject>(popup);
  if (!ahead || ahead->closed()) {
    PutUp(popup);
    return;
  }
  SetShown(popup, false);
  ahead->onClosed = [next = Ref<GameObject>(popup)] {
    // The popup may have been destroyed while it waited, so the Ref is resolved only when the one
    // ahead closes.
    if (GameObject* p = next.get()) PutUp(p);
  };
}

// The attack unlock the tutorial asks for (at its unlocking step) moves it on to the cards tab.
// At any other step the unlock leaves the tutorial alone, so that one hint shows at a time: hint 3
// beside the run-start hint, or beside the cards hint, would point two ways at once.
void UpgradeWorkshopPanel::TutorialHook() {
  TutorialManager* t = TutorialManager::instance.get();
  if (!t) return;
  SetShown(FirstOfferPointer(), false);
  if (!t->Advance(kTutorialUnlockStep)) return;
  t->HidePrevTut(kTutorialUnlockStep);
  t->ShowNextTut();
}

// ---- Permanent purchases ----

void UpgradeWorkshopPanel::UpgradeAttack(int i) { Purchase(Category::Atk, i); }
void UpgradeWorkshopPanel::UpgradeDefense(int i) { Purchase(Category::Def, i); }
void UpgradeWorkshopPanel::UpgradeUtil(int i) { Purchase(Category::Util, i); }

void UpgradeWorkshopPanel::Purchase(Category c, int i) {
  const int cat = static_cast<int>(c);
  if (!shop_.Ready() || !shop_.Has(cat, i)) return;
  // Six orbs is all the tower carries, an item at its cap gains nothing more, and no level goes
  // past the ceiling: a complete item takes no more thunder and no more levels.
  if (shop_.Complete(cat, i)) {
    if (i < static_cast<int>(Buttons(cat).size())) pages_.ShowOffer(shop_, cat, i);
    return;
  }
  if (!shop_.CanBuy(cat, i, UpgradeShop::Payment::Thunder)) return;
  if (c == Category::Atk && TutorialManager::Level() == 2) {
    TutorialManager& t = *TutorialManager::instance;
    t.HidePrevTut(2);
    t.HidePrevTut(t.tutorialLevel - 1);
    SetShown(FirstOfferPointer(), true);
  }
  if (ParticleEffect* fx = upgradeSkillFX.get()) fx->Play();
  shop_.Charge(cat, i, UpgradeShop::Payment::Thunder);
  shop_.Give(cat, i, UpgradeShop::Payment::Thunder, Targets());
  GetUpgradeCostStatus();
  pages_.WriteBought(*um, shop_, cat, i);
  RefreshOffer(c);
}

// ---- Lookups ----

UpgradeWorkshopPanel::Steps UpgradeWorkshopPanel::StepsOf(Category c) {
  // Returns pointers to the panel's own members, so writing through offer or pendingStep changes
  // the panel itself. The values are matched by position and must keep the order in which Steps
  // declares its fields.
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
  const int cat = static_cast<int>(c);
  switch (c) {
    case Category::Atk:
      return {&u.Names(cat), &u.Descs(cat), &u.atkUnlockCount, &u.atkUnlockedKey, &u.atkItemParentStatus,
              &u.atkItemParentStatusKey};
    case Category::Def:
      return {&u.Names(cat), &u.Descs(cat), &u.defUnlockCount, &u.defUnlockedKey, &u.defItemParentStatus,
              &u.defItemParentStatusKey};
    case Category::Util: break;
  }
  return {&u.Names(cat), &u.Descs(cat), &u.utilUnlockCount, &u.utilUnlockedKey, &u.utilItemParentStatus,
          &u.utilItemParentStatusKey};
}


GameObject* UpgradeWorkshopPanel::Group(Category c, int g) const { return pages_.Group(static_cast<int>(c), g); }

}  // namespace th
