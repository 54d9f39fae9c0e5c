/*
 * Decides whether a level of an item can be had, takes its price and hands the level over. Attach
 * comes first; a paid purchase then goes through CanBuy, Charge and Give, and the last two do not
 * look at the balance again. Price and balance follow the currency fixed at construction, while
 * the payment passed in decides what is taken and which levels rise.
 */
#include "upgrades/UpgradeShop.h"

#include "platform/Engine.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "run/SavedState.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeManager.h"

namespace th {

void UpgradeShop::Attach(UpgradeManager* catalogue, GameManager* run) {
  um_ = catalogue;
  gm_ = run;
}

bool UpgradeShop::Has(int category, int i) const {
  return um_ && category >= 0 && category < 3 && i >= 0 && i < um_->ItemCount(category);
}

double UpgradeShop::Price(int category, int i) const {
  return prices_ == Payment::Thunder ? um_->PriceHome(category, i) : um_->PriceInGame(category, i);
}

double UpgradeShop::Balance() const {
  if (!gm_) return 0;
  return prices_ == Payment::Thunder ? gm_->thunderAmount : gm_->coinAmount;
}

bool UpgradeShop::Complete(int category, int i) const {
  if (!Has(category, i)) return false;
  if (um_->EffectOf(category, i) == ItemEffect::Orbs && gm_ && gm_->orbCount >= SavedState::kMaxOrbs) return true;
  return um_->AtLevelCap(category, i);
}

UpgradeShop::Offer UpgradeShop::OfferOf(int category, int i) const {
  if (Complete(category, i)) return Offer::Max;
  // A price equal to the balance is affordable.
  return Price(category, i) <= Balance() ? Offer::Affordable : Offer::TooDear;
}

// Advert and Free skip the balance, so they are refused only when the shop is not attached or the
// item is absent or complete.
bool UpgradeShop::CanBuy(int category, int i, Payment pay) const {
  if (!Ready() || !Has(category, i) || Complete(category, i)) return false;
  if (pay == Payment::Coins || pay == Payment::Thunder) return Price(category, i) <= Balance();
  return true;
}

// Must run before Give, which raises the level the price is computed from: with base 10, step 5
// and level 2 it takes 20, but after Give it would take 25.
void UpgradeShop::Charge(int category, int i, Payment pay) {
  const float price = static_cast<float>(Price(category, i));
  if (pay == Payment::Coins) gm_->TakeCoin(price);
  if (pay == Payment::Thunder) gm_->TakeThunder(price);
}

void UpgradeShop::Give(int category, int i, Payment pay, const EffectTargets& targets) {
  if (!Has(category, i)) return;
  if (UIManager::instance && UIManager::instance->canVibrate) th::Vibration().Vibrate(10);
  SoundManager::Play(&SoundManager::upgradeSkill);
  // The level in force rises for every payment; a run purchase also raises this run's count, which
  // sets the in-run price.
  const int level = UpgradeManager::RaiseLevel(um_->Levels(category)[i]);
  if (pay == Payment::Thunder) {
    // A permanent level is kept at once.
    th::Save().SetInt(SavedState::Indexed(um_->LevelKey(category), i), level);
  } else {
    UpgradeManager::RaiseLevel(um_->LevelsTemp(category)[i]);
  }
  const ItemEffect kind = um_->EffectOf(category, i);
  if (kind == ItemEffect::Orbs) {
    AddOrb();
    return;
  }
  EffectTargets t = targets;
  t.catalogue = um_;
  t.growth = &growth_;
  UpgradeEffects::Apply(kind, t, pay == Payment::Thunder ? EffectMoment::WorkshopPurchase : EffectMoment::RunPurchase);
  // The home screen's statistics read the values they show from the catalogue.
  if (UIManager::instance) UIManager::instance->GetPlayerEnemyStats();
}

// One more orb around the tower, and the count kept at once.
void UpgradeShop::AddOrb() {
  // The count is also the index of the next orb to show: at 2, orbObjects[2] appears and the count
  // becomes 3.
  GameManager& g = *gm_;
  if (g.orbCount >= SavedState::kMaxOrbs) return;
  if (g.orbCount >= 0 && g.orbCount < static_cast<int>(g.orbObjects.size())) SetShown(g.orbObjects[g.orbCount], true);
  ++g.orbCount;
  th::Save().SetInt(g.orbCountkey, g.orbCount);
}

}  // namespace th
