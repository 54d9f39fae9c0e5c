// The workshop's fields and operations, by name. The templates are not named
// (they are no scene objects), nor are the operations that take an offer object:
// scripts press the offer's buttons instead (UpgradeWorkshopPanel.unlockAtkItemObject/0/1).
#include "app/GameRegistry.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "platform/FieldRegistry.h"
#include "platform/ParticleEffect.h"
#include "run/GameManager.h"
#include "upgrades/UpgradeManager.h"
#include "workshop/UpgradeWorkshopPanel.h"

namespace th {

// Publishes the workshop panel's state and operations in a field registry, so that code holding
// just a name can reach them. The class is entered first and its members after it: state as
// fields, callable methods as operations, and the one timed sequence as a routine. No panel object
// is touched here, so the function can run before a panel exists; the registry is all it changes,
// and the loop argument goes unused. The entries use the panel's C++ member identifiers, so
// renaming or removing a member there needs the matching edit here.
void RegisterWorkshopFields(FieldRegistry& r, GameLoop& loop) {
  TH_CLASS(r, UpgradeWorkshopPanel);
  TH_FIELD(r, UpgradeWorkshopPanel, um);
  TH_FIELD(r, UpgradeWorkshopPanel, ps);
  TH_FIELD(r, UpgradeWorkshopPanel, ph);
  TH_FIELD(r, UpgradeWorkshopPanel, gm);
  TH_FIELD(r, UpgradeWorkshopPanel, upgradeSkillFX);
  TH_FIELD(r, UpgradeWorkshopPanel, txtUpgradeClass);
  TH_FIELD(r, UpgradeWorkshopPanel, parentAtk);
  TH_FIELD(r, UpgradeWorkshopPanel, parentDef);
  TH_FIELD(r, UpgradeWorkshopPanel, parentUtil);
  TH_FIELD(r, UpgradeWorkshopPanel, btnOpenAtk);
  TH_FIELD(r, UpgradeWorkshopPanel, btnOpenDef);
  TH_FIELD(r, UpgradeWorkshopPanel, btnOpenUtil);
  TH_FIELD(r, UpgradeWorkshopPanel, atkItemParent1);
  TH_FIELD(r, UpgradeWorkshopPanel, atkItemParent2);
  TH_FIELD(r, UpgradeWorkshopPanel, atkItemParent3);
  TH_FIELD(r, UpgradeWorkshopPanel, atkItemParent4);
  TH_FIELD(r, UpgradeWorkshopPanel, atkItemParent5);
  TH_FIELD(r, UpgradeWorkshopPanel, atkItemParent6);
  // A flat list over all groups of the page, indexed by item. With two rows to a group, as the
  // test scene has, button 5 is the second row of group 3.
  TH_FIELD(r, UpgradeWorkshopPanel, atkBtns);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParent1);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParent2);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParent3);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParent4);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParent5);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParent6);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParent7);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParent8);
  TH_FIELD(r, UpgradeWorkshopPanel, defBtns);
  TH_FIELD(r, UpgradeWorkshopPanel, utilsItemParent1);
  TH_FIELD(r, UpgradeWorkshopPanel, utilsItemParent2);
  TH_FIELD(r, UpgradeWorkshopPanel, utilsItemParent3);
  TH_FIELD(r, UpgradeWorkshopPanel, utilsItemParent4);
  TH_FIELD(r, UpgradeWorkshopPanel, utilsItemParent5);
  TH_FIELD(r, UpgradeWorkshopPanel, utilBtns);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockAtkUpgradeName);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockDefUpgradeName);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockUtilUpgradeName);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockAtkUpgradePrice);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockDefUpgradePrice);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockUtilUpgradePrice);
  // Indexed by unlock step, not by group number. In the test scene attack step 0 is
  // atkItemParent3, because the first two attack groups are open from the start.
  TH_FIELD(r, UpgradeWorkshopPanel, atkItemParents);
  TH_FIELD(r, UpgradeWorkshopPanel, defItemParents);
  TH_FIELD(r, UpgradeWorkshopPanel, utilItemParents);
  // Runs parallel to the name, price and group lists of its category, so adding a step means one
  // more entry in each of them.
  TH_FIELD(r, UpgradeWorkshopPanel, atkToUnlockEachTime);
  TH_FIELD(r, UpgradeWorkshopPanel, defToUnlockEachTime);
  TH_FIELD(r, UpgradeWorkshopPanel, utilToUnlockEachTime);
  // Null once an attack step has been taken, so a reader must check it first.
  TH_FIELD(r, UpgradeWorkshopPanel, firstUnlockable);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockAtkIndex);
  // The offer now on the page. It is replaced after each unlock and null when the category has no
  // step left, so a name lookup can yield nothing.
  TH_FIELD(r, UpgradeWorkshopPanel, unlockAtkItemObject);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockDefIndex);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockDefItemObject);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockUtilIndex);
  TH_FIELD(r, UpgradeWorkshopPanel, unlockUtilItemObject);
  TH_OP(r, UpgradeWorkshopPanel, OpenAtk);
  TH_OP(r, UpgradeWorkshopPanel, OpenDef);
  TH_OP(r, UpgradeWorkshopPanel, OpenUtil);
  TH_OP(r, UpgradeWorkshopPanel, GetUpgradeStats);
  TH_OP(r, UpgradeWorkshopPanel, GetUpgradeCostStatus);
  TH_OP(r, UpgradeWorkshopPanel, GetUpgradeUnlockStatus);
  // The advertisement's watch event reports the completion operation by its name, so these names
  // also appear in the event log.
  TH_OP(r, UpgradeWorkshopPanel, OnFinishAdUnlockNewAtkSkills);
  TH_OP(r, UpgradeWorkshopPanel, OnFinishAdUnlockNewDefSkills);
  TH_OP(r, UpgradeWorkshopPanel, OnFinishAdUnlockNewUtilSkills);
  TH_OP(r, UpgradeWorkshopPanel, UpgradeAttack);
  TH_OP(r, UpgradeWorkshopPanel, UpgradeDefense);
  TH_OP(r, UpgradeWorkshopPanel, UpgradeUtil);
  TH_OP(r, UpgradeWorkshopPanel, CheckThunderAvailabilityForNewAtkSkill);
  TH_OP(r, UpgradeWorkshopPanel, CheckThunderAvailabilityForNewDefSkill);
  TH_OP(r, UpgradeWorkshopPanel, CheckThunderAvailabilityForNewUtilSkill);
  TH_OP(r, UpgradeWorkshopPanel, UnlockNewAtkUpgrade);
  TH_OP(r, UpgradeWorkshopPanel, UnlockNewDefUpgrade);
  TH_OP(r, UpgradeWorkshopPanel, UnlockNewUtilUpgrade);
  TH_OP(r, UpgradeWorkshopPanel, UnlockAtk);
  TH_OP(r, UpgradeWorkshopPanel, UnlockDef);
  TH_OP(r, UpgradeWorkshopPanel, UnlockUtil);
  TH_ROUTINE(r, UpgradeWorkshopPanel, DissolveRoutine);
  (void)loop;
}

}  // namespace th
