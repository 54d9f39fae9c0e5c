// The workshop's fields and operations, by name. The templates are not named
// (they are no scene objects), nor are the operations that take an offer object:
// scripts press the offer's buttons instead (UpgradeWorkshopPanel.unlockAtkItemObject/0/1).
#include "workshop/WorkshopFields.h"

#include "platform/FieldRegistry.h"
#include "platform/ParticleEffect.h"
#include "run/GameManager.h"
#include "upgrades/ShopScreenFields.h"
#include "upgrades/UpgradeManager.h"
#include "workshop/UpgradeWorkshopPanel.h"

namespace th {

// Gives the panel's fields and operations the names by which scripts reach them. An object field
// can be the start of a path through its children: unlockAtkItemObject/0/1 goes through the
// offer's frame to its thunder button, and /0/2 to its advertisement button.
void RegisterWorkshopFields(FieldRegistry& r, GameLoop& loop) {
  TH_CLASS(r, UpgradeWorkshopPanel);
  // The members inherited from ShopScreen are registered under the panel's own class, so scripts
  // use one class name for both sets.
  RegisterShopScreenFields<UpgradeWorkshopPanel>(r);
  TH_FIELD(r, UpgradeWorkshopPanel, upgradeSkillFX);
  TH_FIELD(r, UpgradeWorkshopPanel, txtUpgradeClass);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockAtkUpgradeName);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockDefUpgradeName);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockUtilUpgradeName);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockAtkUpgradePrice);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockDefUpgradePrice);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockUtilUpgradePrice);
  TH_FIELD(r, UpgradeWorkshopPanel, atkItemParents);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParents);
  TH_FIELD(r, UpgradeWorkshopPanel, utilItemParents);
  TH_FIELD(r, UpgradeWorkshopPanel, atkToUnlockEachTime);
  TH_FIELD(r, UpgradeWorkshopPanel, defToUnlockEachTime);
  TH_FIELD(r, UpgradeWorkshopPanel, utilToUnlockEachTime);
  // Set while the offer for attack step 0 is up; a save with attack steps already taken leaves it
  // null.
  TH_FIELD(r, UpgradeWorkshopPanel, firstUnlockable);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockAtkIndex);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockAtkItemObject);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockDefIndex);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockDefItemObject);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockUtilIndex);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockUtilItemObject);
  TH_OP(r, UpgradeWorkshopPanel, GetUpgradeCostStatus);
  TH_OP(r, UpgradeWorkshopPanel, GetUpgradeUnlockStatus);
  // These take just a success flag, so the step and offer they finish must come from the panel's
  // state, not from the call.
  TH_OP(r, UpgradeWorkshopPanel, OnFinishAdUnlockNewAtkSkills);
  TH_OP(r, UpgradeWorkshopPanel, OnFinishAdUnlockNewDefSkills);
  TH_OP(r, UpgradeWorkshopPanel, OnFinishAdUnlockNewUtilSkills);
  TH_OP(r, UpgradeWorkshopPanel, UpgradeAttack);
  TH_OP(r, UpgradeWorkshopPanel, UpgradeDefense);
  TH_OP(r, UpgradeWorkshopPanel, UpgradeUtil);
  // From here on the operations take a step index together with the offer object they act on.
  TH_OP(r, UpgradeWorkshopPanel, CheckThunderAvailabilityForNewAtkSkill);
  TH_OP(r, UpgradeWorkshopPanel, CheckThunderAvailabilityForNewDefSkill);
  TH_OP(r, UpgradeWorkshopPanel, CheckThunderAvailabilityForNewUtilSkill);
  TH_OP(r, UpgradeWorkshopPanel, UnlockNewAtkUpgrade);
  TH_OP(r, UpgradeWorkshopPanel, UnlockNewDefUpgrade);
  TH_OP(r, UpgradeWorkshopPanel, UnlockNewUtilUpgrade);
  TH_OP(r, UpgradeWorkshopPanel, UnlockAtk);
  TH_OP(r, UpgradeWorkshopPanel, UnlockDef);
  TH_OP(r, UpgradeWorkshopPanel, UnlockUtil);
  // A coroutine that finishes after a wait of kDissolveSeconds, so a script must let time pass
  // before it checks the revealed group.
  TH_ROUTINE(r, UpgradeWorkshopPanel, DissolveRoutine);
  (void)loop;
}

}  // namespace th
