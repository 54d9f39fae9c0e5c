#pragma once
// The one purchase path of both shops: the in-run panel (coins, an advertisement, a free level
// at a wave advance) and the workshop (thunder). It knows what an item costs in the shop's
// currency, when an item is complete (the orb ring full, its value at its cap, the level
// ceiling), whether a purchase may go ahead, how it is paid, and what it gives: the level (and
// this run's count in a run), the saved level in the workshop, the purchase's buzz and sound, the
// value in force through the effect table, and the orb. The two panels are views over it: they
// write what it says on their labels and buttons.
#include <cstdint>

#include "upgrades/UpgradeEffects.h"

namespace th {

class UpgradeManager;
class GameManager;

class UpgradeShop {
 public:
  enum class Payment : uint8_t { Coins, Thunder, Advert, Free };
  // What an item's buy button says.
  enum class Offer : uint8_t { Max, Affordable, TooDear };

  // `prices`: the currency the shop shows its prices in, Coins (in the run) or Thunder (the workshop).
  explicit UpgradeShop(Payment prices) : prices_(prices) {}

  // The catalogue and the run the shop sells from (their instance slots unless set).
  void Attach(UpgradeManager* catalogue, GameManager* run);
  bool Ready() const { return um_ && gm_; }
  bool Has(int category, int i) const;

  double Price(int category, int i) const;
  double Balance() const;
  // The item takes no more levels: its buy button reads "MAX" and nothing buys it.
  bool Complete(int category, int i) const;
  Offer OfferOf(int category, int i) const;

  // Whether a purchase would give a level; one paid in the shop's currency must also be affordable.
  bool CanBuy(int category, int i, Payment pay) const;
  // Takes the price for a purchase paid in coins or thunder (its caller has checked CanBuy).
  void Charge(int category, int i, Payment pay);
  // One level of the item and what it does at once.
  void Give(int category, int i, Payment pay, const EffectTargets& targets);

 private:
  void AddOrb();

  Payment prices_;
  UpgradeManager* um_ = nullptr;
  GameManager* gm_ = nullptr;
  ReachGrowth growth_;
};

}  // namespace th
