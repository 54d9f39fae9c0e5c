/*
 * Turns the asset data of the three upgrade categories into parallel per-item lists and brings
 * back saved progress for them. Awake runs the steps in a fixed order: size the level lists, copy
 * the data, work out the level caps, then read unlock flags and levels. The loaders fill as many
 * entries as a list already has, so sizing must come first, and levels are cut to the caps, so
 * caps must exist before levels are read.
 */
#include "upgrades/UpgradeManager.h"

#include "platform/Engine.h"
#include "platform/StoredRange.h"

namespace th {
namespace {

// Aggregate-initialised by position: several members share a type, so a swapped pair in a caller's
// braces would still compile and mix up prices and values.
struct CategoryLists {
  std::vector<std::string>& names;
  std::vector<double>& values;
  std::vector<int>& costs;
  std::vector<double>& valueIncs;
  std::vector<double>& costIncs;
  std::vector<int>& costsHome;
  std::vector<std::string>& descs;
};

// Appends without clearing, so list index and data index agree only if the lists were empty before
// the call.
void FillLists(const std::vector<UpgradeData>& data, CategoryLists lists) {
  for (const UpgradeData& d : data) {
    lists.names.push_back(d.name);
    lists.values.push_back(d.initvalue);
    lists.costs.push_back(d.priceInGame);
    lists.valueIncs.push_back(d.valueIncrement);
    lists.costIncs.push_back(d.priceIncrementInGame);
    lists.costsHome.push_back(d.price);
    lists.descs.push_back(d.desc);
  }
}

// The unlock flags: only 1 means unlocked, so every stored value has a meaning as it is.
void LoadIndexed(std::vector<int>& into, const std::string& baseKey) {
  for (size_t k = 0; k < into.size(); ++k) {
    into[k] = Save().GetInt(SavedState::Indexed(baseKey, static_cast<int>(k)), 0);
  }
}

// A stored level is read into [0, SavedState::kMaxLevel]; one saved past its item's cap (an older
// game had none) is in force at the cap.
void LoadLevels(std::vector<int>& into, const std::string& baseKey, const std::vector<int>& caps) {
  for (size_t k = 0; k < into.size(); ++k) {
    into[k] = ReadStoredInt(Save(), SavedState::Indexed(baseKey, static_cast<int>(k)), 0, 0, SavedState::kMaxLevel);
    // With a cap of 50, a stored 70 becomes 50. An uncapped item has INT_MAX here and keeps its
    // stored level.
    if (k < caps.size() && into[k] > caps[k]) into[k] = caps[k];
  }
}

}  // namespace

void UpgradeManager::Awake() {
  instance = this;
  atkLevels.assign(atkData.size(), 0);
  defLevels.assign(defData.size(), 0);
  utilLevels.assign(utilData.size(), 0);
  atkLevelsTemp.assign(atkData.size(), 0);
  defLevelsTemp.assign(defData.size(), 0);
  utilLevelsTemp.assign(utilData.size(), 0);
  // The parent-status arrays hold one flag per workshop unlock step.
  if (atkItemParentStatus.size() < kAtkUnlockSteps) atkItemParentStatus.resize(kAtkUnlockSteps, 0);
  // Grows only: a longer array set beforehand keeps its length, and its extra flags are loaded
  // too.
  if (defItemParentStatus.size() < kDefUnlockSteps) defItemParentStatus.resize(kDefUnlockSteps, 0);
  if (utilItemParentStatus.size() < kUtilUnlockSteps) utilItemParentStatus.resize(kUtilUnlockSteps, 0);
  GetAtkData();
  GetDefData();
  GetUtilData();
  // Reads battlefield, which must be filled in by now for attack item 4 to get a cap.
  atkMaxLevels = UpgradeLevelCap::ForCategory(0, atkData, battlefield);
  defMaxLevels = UpgradeLevelCap::ForCategory(1, defData, battlefield);
  utilMaxLevels = UpgradeLevelCap::ForCategory(2, utilData, battlefield);
  GetUnlockStatus();
  GetUpgradeLevel();
}

void UpgradeManager::GetAtkData() {
  FillLists(atkData, {atkNames, atkValue, atkCost, atkValueInc, atkCostInc, atkCostHome, atkDesc});
}
void UpgradeManager::GetDefData() {
  FillLists(defData, {defNames, defValue, defCost, defValueInc, defCostInc, defCostHome, defDesc});
}
void UpgradeManager::GetUtilData() {
  FillLists(utilData, {utilNames, utilValue, utilCost, utilValueInc, utilCostInc, utilCostHome, utilDesc});
}

void UpgradeManager::GetUnlockStatus() {
  LoadIndexed(atkItemParentStatus, atkItemParentStatusKey);
  LoadIndexed(defItemParentStatus, defItemParentStatusKey);
  LoadIndexed(utilItemParentStatus, utilItemParentStatusKey);
}

// Overwrites the levels in memory with the saved ones; the Temp levels, which drive in-run prices,
// stay as they are.
void UpgradeManager::GetUpgradeLevel() {
  LoadLevels(atkLevels, atkLevelKey, atkMaxLevels);
  LoadLevels(defLevels, defLevelKey, defMaxLevels);
  LoadLevels(utilLevels, utilLevelKey, utilMaxLevels);
}

// An index outside the lists counts as not capped, and so does any index before Awake has filled
// the caps. A category other than 0 or 1 reads the utility lists.
bool UpgradeManager::AtLevelCap(int category, int i) const {
  const std::vector<int>& levels = category == 0 ? atkLevels : category == 1 ? defLevels : utilLevels;
  const std::vector<int>& caps = category == 0 ? atkMaxLevels : category == 1 ? defMaxLevels : utilMaxLevels;
  if (i < 0 || i >= static_cast<int>(levels.size()) || i >= static_cast<int>(caps.size())) return false;
  return levels[i] >= caps[i];
}

}  // namespace th
