// The upgrade catalogue's fields and operations, by name.
#include "upgrades/UpgradeFields.h"

#include "platform/FieldRegistry.h"
#include "upgrades/ShopScreenFields.h"
#include "upgrades/UpgradeSlot.h"
#include "upgrades/UpgradeManager.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "run/GameManager.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {

// Each class is registered before its own fields and operations, so a new entry belongs under the
// class it is a member of.
void RegisterUpgradeFields(FieldRegistry& r, GameLoop& loop) {
  TH_CLASS(r, UpgradeManager);
  // The key is only the base: the manager adds an item's index to it to find each saved flag. The
  // level keys below work the same way.
  TH_FIELD(r, UpgradeManager, atkItemParentStatusKey);
  TH_FIELD(r, UpgradeManager, atkItemParentStatus);
  TH_FIELD(r, UpgradeManager, defItemParentStatusKey);
  TH_FIELD(r, UpgradeManager, defItemParentStatus);
  TH_FIELD(r, UpgradeManager, utilItemParentStatusKey);
  TH_FIELD(r, UpgradeManager, utilItemParentStatus);
  TH_FIELD(r, UpgradeManager, atkLevelKey);
  // GetUpgradeLevel fills these from the save. The Temp list beside them is only set to zeros by
  // the manager's Awake and is not loaded.
  TH_FIELD(r, UpgradeManager, atkLevels);
  TH_FIELD(r, UpgradeManager, atkLevelsTemp);
  TH_FIELD(r, UpgradeManager, defLevelKey);
  TH_FIELD(r, UpgradeManager, defLevels);
  TH_FIELD(r, UpgradeManager, defLevelsTemp);
  TH_FIELD(r, UpgradeManager, utilLevelKey);
  TH_FIELD(r, UpgradeManager, utilLevels);
  TH_FIELD(r, UpgradeManager, utilLevelsTemp);
  TH_FIELD(r, UpgradeManager, atkNames);
  TH_FIELD(r, UpgradeManager, defNames);
  TH_FIELD(r, UpgradeManager, utilNames);
  // The manager computes values in play from these lists, not from the item data, so a changed
  // entry counts the next time the effect is applied. The level caps do not follow, because Awake
  // works them out from the data.
  TH_FIELD(r, UpgradeManager, atkValue);
  TH_FIELD(r, UpgradeManager, defValue);
  TH_FIELD(r, UpgradeManager, utilValue);
  // The price during a run. The lists ending in Home hold the workshop price of the same item at
  // the same index.
  TH_FIELD(r, UpgradeManager, atkCost);
  TH_FIELD(r, UpgradeManager, defCost);
  TH_FIELD(r, UpgradeManager, utilCost);
  TH_FIELD(r, UpgradeManager, atkValueInc);
  TH_FIELD(r, UpgradeManager, defValueInc);
  TH_FIELD(r, UpgradeManager, utilValueInc);
  TH_FIELD(r, UpgradeManager, atkCostInc);
  TH_FIELD(r, UpgradeManager, defCostInc);
  TH_FIELD(r, UpgradeManager, utilCostInc);
  TH_FIELD(r, UpgradeManager, atkCostHome);
  TH_FIELD(r, UpgradeManager, defCostHome);
  TH_FIELD(r, UpgradeManager, utilCostHome);
  TH_FIELD(r, UpgradeManager, atkDesc);
  TH_FIELD(r, UpgradeManager, defDesc);
  TH_FIELD(r, UpgradeManager, utilDesc);
  TH_FIELD(r, UpgradeManager, atkUnlockedKey);
  TH_FIELD(r, UpgradeManager, atkUnlockCount);
  TH_FIELD(r, UpgradeManager, defUnlockedKey);
  TH_FIELD(r, UpgradeManager, defUnlockCount);
  TH_FIELD(r, UpgradeManager, utilUnlockedKey);
  TH_FIELD(r, UpgradeManager, utilUnlockCount);
  // The three data operations append to the lists and return nothing, so running one again repeats
  // its category's entries at the end.
  TH_OP(r, UpgradeManager, GetAtkData);
  TH_OP(r, UpgradeManager, GetDefData);
  TH_OP(r, UpgradeManager, GetUtilData);
  // This and GetUpgradeLevel read the save again, replacing flags or levels changed since the last
  // load.
  TH_OP(r, UpgradeManager, GetUnlockStatus);
  TH_OP(r, UpgradeManager, GetUpgradeLevel);
  TH_CLASS(r, UpgradePanelUI);
  RegisterShopScreenFields<UpgradePanelUI>(r);
  TH_FIELD(r, UpgradePanelUI, upgradePanelParent);
  TH_FIELD(r, UpgradePanelUI, atkBtnsAd);
  TH_FIELD(r, UpgradePanelUI, defBtnsAd);
  TH_FIELD(r, UpgradePanelUI, utilBtnsAd);
  TH_FIELD(r, UpgradePanelUI, upgradeIndex);
  TH_OP(r, UpgradePanelUI, GetUpgradeCostStatus);
  TH_OP(r, UpgradePanelUI, GetUpgradeUnlockStatus);
  TH_OP(r, UpgradePanelUI, UpgradeAttack);
  TH_OP(r, UpgradePanelUI, UpgradeDefense);
  TH_OP(r, UpgradePanelUI, UpgradeAtk);
  TH_OP(r, UpgradePanelUI, UpgradeDef);
  TH_OP(r, UpgradePanelUI, OnFinishAdUpgradeAtkSkill);
  TH_OP(r, UpgradePanelUI, OnFinishAdUpgradeDefSkill);
  TH_OP(r, UpgradePanelUI, OnFinishAdUpgradeUtilSkill);

  // Unlike the two classes above, this one is registered together with the game loop.
  TH_SCENE_CLASS(r, loop, UpgradeSlot);
  TH_FIELD(r, UpgradeSlot, slotID);
  TH_FIELD(r, UpgradeSlot, upgradeType);
  TH_FIELD(r, UpgradeSlot, holdTime);
  TH_FIELD(r, UpgradeSlot, beforeHoldTime);
  TH_FIELD(r, UpgradeSlot, held);
  TH_OP(r, UpgradeSlot, OnLongPress);
  TH_OP(r, UpgradeSlot, Holding);
  // UpgradeUtil is overloaded (the one-argument effect step shares the name): name the purchase.
  r.AddOperation<UpgradePanelUI>("UpgradeUtil", static_cast<void (UpgradePanelUI::*)(int, bool, bool)>(&UpgradePanelUI::UpgradeUtil));
  (void)loop;
}

}  // namespace th
