#include "upgrades/UpgradeManager.h"

#include "platform/Engine.h"
#include "platform/StoredRange.h"

namespace th {
namespace {

struct CategoryLists {
  std::vector<std::string>& names;
  std::vector<double>& values;
  std::vector<int>& costs;
  std::vector<double>& valueIncs;
  std::vector<double>& costIncs;
  std::vector<int>& costsHome;
  std::vector<std::string>& descs;
};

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

void LoadLevels(std::vector<int>& into, const std::string& baseKey) {
  for (size_t k = 0; k < into.size(); ++k) {
    into[k] = ReadStoredInt(Save(), SavedState::Indexed(baseKey, static_cast<int>(k)), 0, 0, SavedState::kMaxLevel);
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
  if (defItemParentStatus.size() < kDefUnlockSteps) defItemParentStatus.resize(kDefUnlockSteps, 0);
  if (utilItemParentStatus.size() < kUtilUnlockSteps) utilItemParentStatus.resize(kUtilUnlockSteps, 0);
  GetAtkData();
  GetDefData();
  GetUtilData();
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

void UpgradeManager::GetUpgradeLevel() {
  LoadLevels(atkLevels, atkLevelKey);
  LoadLevels(defLevels, defLevelKey);
  LoadLevels(utilLevels, utilLevelKey);
}

}  // namespace th
