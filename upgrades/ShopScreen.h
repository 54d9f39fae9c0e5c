#pragma once
// What the two shop screens share: the links they take at start-up, their three tab pages with
// their tab buttons, the item groups of each category (group g holds items 2g − 2 and 2g − 1) and
// each item's buy button, the purchase path they sell through and the view of it they write on.
// The in-run upgrade panel (upgrades/UpgradePanelUI.h) sells for coins, an advertisement or a free
// level; the workshop (workshop/UpgradeWorkshopPanel.h) for thunder.
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "upgrades/ShopPages.h"
#include "upgrades/UpgradeShop.h"

namespace th {

class UpgradeManager;
class PlayerShoot;
class PlayerHealth;
class GameManager;

class ShopScreen : public Component {
 public:
  Ref<UpgradeManager> um;
  Ref<PlayerShoot> ps;
  Ref<PlayerHealth> ph;
  Ref<GameManager> gm;

  Ref<GameObject> parentAtk, parentDef, parentUtil;
  Ref<GameObject> btnOpenAtk, btnOpenDef, btnOpenUtil;

  Ref<GameObject> atkItemParent1, atkItemParent2, atkItemParent3, atkItemParent4, atkItemParent5,
      atkItemParent6;
  std::vector<Ref<GameObject>> atkBtns;
  Ref<GameObject> defItemParent1, defItemParent2, defItemParent3, defItemParent4, defItemParent5,
      defItemParent6, defItemParent7, defItemParent8;
  std::vector<Ref<GameObject>> defBtns;
  Ref<GameObject> utilsItemParent1, utilsItemParent2, utilsItemParent3, utilsItemParent4, utilsItemParent5;
  std::vector<Ref<GameObject>> utilBtns;

  // Tabs: the attack page, the defence page, the utility page.
  void OpenAtk() { OpenTab(0); }
  void OpenDef() { OpenTab(1); }
  void OpenUtil() { OpenTab(2); }
  // Every name, value and price label, "MAX" where an item is complete.
  void GetUpgradeStats();

  // The item rows by category and index (nullptr when the scene lacks one); for the screens,
  // the content checks, the bot and tests.
  GameObject* AtkRow(int i) const { return pages_.Row(0, i); }
  GameObject* DefRow(int i) const { return pages_.Row(1, i); }
  GameObject* UtilRow(int i) const { return pages_.Row(2, i); }
  static GameObject* ValueLabel(GameObject* row) { return ShopPages::ValueLabel(row); }
  static GameObject* PriceLabel(GameObject* row) { return ShopPages::PriceLabel(row); }

 protected:
  explicit ShopScreen(UpgradeShop::Payment prices);

  virtual void OpenTab(int tab) = 0;
  // Takes um, gm, ps and ph and binds the tabs.
  void TakeLinks();
  // The live objects a purchase writes into.
  EffectTargets Targets();
  std::vector<Ref<GameObject>>& Buttons(int category);
  const std::vector<Ref<GameObject>>& Buttons(int category) const;
  // Runs f(category, i) for every item that has a buy button.
  template <class F>
  void ForEachItem(F&& f) const {
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < static_cast<int>(Buttons(c).size()) && shop_.Has(c, i); ++i) f(c, i);
    }
  }

  UpgradeShop shop_;
  ShopPages pages_;
};

}  // namespace th
