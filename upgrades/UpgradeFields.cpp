// The upgrade catalogue's fields and operations, by name.
#include "app/GameRegistry.h"
#include "platform/FieldRegistry.h"
#include "upgrades/UpgradeManager.h"

namespace th {

void RegisterUpgradeFields(FieldRegistry& r, GameLoop& loop) {
  TH_CLASS(r, UpgradeManager);
  TH_FIELD(r, UpgradeManager, atkItemParentStatusKey);
  TH_FIELD(r, UpgradeManager, atkItemParentStatus);
  TH_FIELD(r, UpgradeManager, defItemParentStatusKey);
  TH_FIELD(r, UpgradeManager, defItemParentStatus);
  TH_FIELD(r, UpgradeManager, utilItemParentStatusKey);
  TH_FIELD(r, UpgradeManager, utilItemParentStatus);
  TH_FIELD(r, UpgradeManager, atkLevelKey);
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
  TH_FIELD(r, UpgradeManager, atkValue);
  TH_FIELD(r, UpgradeManager, defValue);
  TH_FIELD(r, UpgradeManager, utilValue);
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
  TH_OP(r, UpgradeManager, GetAtkData);
  TH_OP(r, UpgradeManager, GetDefData);
  TH_OP(r, UpgradeManager, GetUtilData);
  TH_OP(r, UpgradeManager, GetUnlockStatus);
  TH_OP(r, UpgradeManager, GetUpgradeLevel);
  (void)loop;
}

}  // namespace th
