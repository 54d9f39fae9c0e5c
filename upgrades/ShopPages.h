#pragma once
// What both shop screens show of the purchase path, in one place: the pages of item groups (group
// g holds items 2g − 2 and 2g − 1, its child 0 and child 1), each item row's name, value and price
// labels, the buy button's state and colour, "MAX", the tabs. The in-run panel and the workshop
// each fill one with their scene fields and write through it.
//
//   row     child 0 name label, child 1 value label, child 2 price holder (child 0 the price label)
//   button  child 0 its text label, coloured by whether the item is affordable
//   tab     child 0 carries the shine of the selected tab
#include <array>
#include <vector>

#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "upgrades/UpgradeShop.h"

namespace th {

class UpgradeManager;

class ShopPages {
 public:
  // Text colours of a buy button's label: white when affordable (and when complete), dark red
  // (attack) or red (defence, utility) when not.
  static constexpr Color kAffordable{1, 1, 1, 1};
  static constexpr Color kAtkUnaffordable{0.54901963f, 0, 0, 1};
  static constexpr Color kUnaffordable{1, 0, 0, 1};
  static Color UnaffordableColour(int category) { return category == 0 ? kAtkUnaffordable : kUnaffordable; }

  // One category: its group fields in order and its buy buttons.
  void SetCategory(int category, std::vector<const Ref<GameObject>*> groups, std::vector<Ref<GameObject>>* buttons);
  int GroupCount(int category) const { return static_cast<int>(groups_[category].size()); }
  GameObject* Group(int category, int g) const;  // g counted from 1
  GameObject* Row(int category, int i) const;
  GameObject* Button(int category, int i) const;

  static GameObject* NameLabel(GameObject* row);
  static GameObject* ValueLabel(GameObject* row);
  static GameObject* PriceLabel(GameObject* row);

  // Every row's name, value (as built) and price, and "MAX" where the item is complete.
  void WriteStartLabels(const UpgradeManager& u, const UpgradeShop& shop) const;
  // A bought item's value (as a purchase writes it) and its next price, or "MAX".
  void WriteBought(const UpgradeManager& u, const UpgradeShop& shop, int category, int i) const;
  // The buy button: enabled and white when affordable, disabled in the category's red when not,
  // disabled and white with "MAX" for a complete item. Returns what it showed.
  UpgradeShop::Offer ShowOffer(const UpgradeShop& shop, int category, int i) const;
  // Hides the groups an unlock count does not open yet (it only hides).
  void HideLockedGroups(int category, int unlockCount) const;

  // Selects one of three tabs: its button grows to `scale`, its page shows, its shine lights.
  static void OpenTab(const std::array<GameObject*, 3>& tabs, const std::array<GameObject*, 3>& pages, int chosen,
                      float scale);

 private:
  std::array<std::vector<const Ref<GameObject>*>, 3> groups_;
  std::array<std::vector<Ref<GameObject>>*, 3> buttons_{};
};

}  // namespace th
