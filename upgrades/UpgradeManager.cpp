/*
 * Holds the upgrade catalogue's three categories as parallel lists, where one index means the same
 * item in each list. Awake builds everything in a fixed order: it sizes the levels, copies the
 * item data into the lists, indexes items by effect, works out the level caps and last reads the
 * saved flags and levels. After that, ValueOf and LevelOf answer by effect kind, and the other
 * queries by category and index. Category 0 is attack, 1 is defense, and other numbers select
 * utility.
 */
#include "upgrades/UpgradeManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/StoredRange.h"
#include "upgrades/UpgradeEffects.h"

namespace th {
namespace {

// The braced lists in GetAtkData and its siblings fill these members by position. Several have the
// same type, such as values, valueIncs and costIncs, so a swapped order would still compile and
// mix up the numbers.
struct CategoryLists {
  std::vector<std::string>& names;
  std::vector<double>& values;
  std::vector<int>& costs;
  std::vector<double>& valueIncs;
  std::vector<double>& costIncs;
  std::vector<int>& costsHome;
  std::vector<std::string>& descs;
};

// The struct is passed by value, but its members are references, so the entries land in the
// manager's own lists. Nothing is cleared first.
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
  // The list's size decides how many flags are read, so it must be sized before this call.
  for (size_t k = 0; k < into.size(); ++k) {
    into[k] = Save().GetInt(SavedState::Indexed(baseKey, static_cast<int>(k)), 0);
  }
}

// A stored level is read into [0, SavedState::kMaxLevel]; one saved past its item's cap (an older
// game had none) is in force at the cap.
void LoadLevels(std::vector<int>& into, const std::string& baseKey, const std::vector<int>& caps) {
  for (size_t k = 0; k < into.size(); ++k) {
    into[k] = ReadStoredInt(Save(), SavedState::Indexed(baseKey, static_cast<int>(k)), 0, 0, SavedState::kMaxLevel);
    // With a cap of 99, a stored 120 is used as 99. Only the level in memory is lowered; the save
    // is not written here. An item without a cap has the largest int and is not affected.
    if (k < caps.size() && into[k] > caps[k]) into[k] = caps[k];
  }
}

}  // namespace

// The order matters. The saved levels come last because loading needs the level lists at full size
// and the caps ready; with empty caps, levels past them would get through.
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
  byEffect_.assign(kItemEffectCount, ItemRef{});
  for (int c = 0; c < 3; ++c) {
    const std::vector<UpgradeData>& items = Data(c);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      ItemRef& slot = byEffect_[static_cast<int>(items[i].effect)];
      // When two items share an effect, the first found keeps the slot, going through attack,
      // defense and utility in turn. The later one cannot be reached through its effect, only by
      // category and index.
      if (items[i].effect != ItemEffect::None && !slot) slot = {c, i};
    }
  }
  // The battlefield is read only here, so its numbers must be set before Awake. If the farthest
  // spawn is still 0, the gun's reach gets no cap.
  atkMaxLevels = UpgradeLevelCap::ForCategory(atkData, battlefield);
  defMaxLevels = UpgradeLevelCap::ForCategory(defData, battlefield);
  utilMaxLevels = UpgradeLevelCap::ForCategory(utilData, battlefield);
  GetUnlockStatus();
  GetUpgradeLevel();
}

// Meant to run once on empty lists, as Awake does. The level lists are not extended by a second
// call, so ItemCount would stay the same.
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

// Overwrites the levels in memory, so a level not yet saved is lost.
void UpgradeManager::GetUpgradeLevel() {
  LoadLevels(atkLevels, atkLevelKey, atkMaxLevels);
  LoadLevels(defLevels, defLevelKey, defMaxLevels);
  LoadLevels(utilLevels, utilLevelKey, utilMaxLevels);
}

// An index outside the category is reported as not capped, so a true result also means that the
// item exists.
bool UpgradeManager::AtLevelCap(int category, int i) const {
  const std::vector<int>& levels = Levels(category);
  const std::vector<int>& caps = category == 0 ? atkMaxLevels : category == 1 ? defMaxLevels : utilMaxLevels;
  if (i < 0 || i >= static_cast<int>(levels.size())) return false;
  // An item without a cap of its own still stops at the ceiling every level is held to.
  const int cap = i < static_cast<int>(caps.size()) ? std::min(caps[i], SavedState::kMaxLevel) : SavedState::kMaxLevel;
  // The cap itself counts as reached: with a cap of 10, level 9 can still rise and level 10
  // cannot.
  return levels[i] >= cap;
}

// The check against ItemCount lets callers index the level, value and increment lists with the
// result directly. An effect that no item carries gives an empty reference.
ItemRef UpgradeManager::ItemWith(ItemEffect e) const {
  const int k = static_cast<int>(e);
  if (e == ItemEffect::None || k < 0 || k >= static_cast<int>(byEffect_.size())) return {};
  const ItemRef item = byEffect_[k];
  return item && item.index < ItemCount(item.category) ? item : ItemRef{};
}

int UpgradeManager::LevelOf(ItemEffect e) const {
  const ItemRef item = ItemWith(e);
  return item ? Levels(item.category)[item.index] : 0;
}

// This is the value before cards. A kind that counts from two, with an increment of 0.5 at level
// 3, gives 3.5. A kind without an item gets its rule's result with zeros, such as 1.75 for the
// fire interval.
double UpgradeManager::ValueOf(ItemEffect e) const {
  const ItemRef item = ItemWith(e);
  if (!item) return UpgradeEffects::PlayValue(e, 0, 0, 0);
  return UpgradeEffects::PlayValue(e, Values(item.category)[item.index], ValueIncs(item.category)[item.index],
                                   Levels(item.category)[item.index]);
}

// The pointer leads into the category's own vector, so it is good only until that vector changes
// size.
const UpgradeData* UpgradeManager::DataOf(int category, int i) const {
  const std::vector<UpgradeData>& items = Data(category);
  return i >= 0 && i < static_cast<int>(items.size()) ? &items[i] : nullptr;
}

// A bad index gives None, which follows the general value rule.
ItemEffect UpgradeManager::EffectOf(int category, int i) const {
  const UpgradeData* d = DataOf(category, i);
  return d ? d->effect : ItemEffect::None;
}

// Only the effect lookup checks the index; the three lists do not, so i must be from 0 to below
// ItemCount.
double UpgradeManager::ShownValue(int category, int i) const {
  return UpgradeEffects::ShownValue(EffectOf(category, i), Values(category)[i], ValueIncs(category)[i],
                                    Levels(category)[i]);
}

const std::vector<UpgradeData>& UpgradeManager::Data(int c) const { return c == 0 ? atkData : c == 1 ? defData : utilData; }
std::vector<int>& UpgradeManager::Levels(int c) { return c == 0 ? atkLevels : c == 1 ? defLevels : utilLevels; }
const std::vector<int>& UpgradeManager::Levels(int c) const { return c == 0 ? atkLevels : c == 1 ? defLevels : utilLevels; }
std::vector<int>& UpgradeManager::LevelsTemp(int c) {
  return c == 0 ? atkLevelsTemp : c == 1 ? defLevelsTemp : utilLevelsTemp;
}
const std::vector<int>& UpgradeManager::LevelsTemp(int c) const {
  return c == 0 ? atkLevelsTemp : c == 1 ? defLevelsTemp : utilLevelsTemp;
}
const std::vector<std::string>& UpgradeManager::Names(int c) const { return c == 0 ? atkNames : c == 1 ? defNames : utilNames; }
const std::vector<std::string>& UpgradeManager::Descs(int c) const { return c == 0 ? atkDesc : c == 1 ? defDesc : utilDesc; }
const std::vector<double>& UpgradeManager::Values(int c) const { return c == 0 ? atkValue : c == 1 ? defValue : utilValue; }
const std::vector<double>& UpgradeManager::ValueIncs(int c) const {
  return c == 0 ? atkValueInc : c == 1 ? defValueInc : utilValueInc;
}
const std::string& UpgradeManager::LevelKey(int c) const { return c == 0 ? atkLevelKey : c == 1 ? defLevelKey : utilLevelKey; }

// Takes the shortest of the parallel lists, so an index below the count is valid in each of them.
// If one list has 7 entries and the others 8, the count is 7 and the last item is left out.
int UpgradeManager::ItemCount(int c) const {
  const std::vector<int>& costs = c == 0 ? atkCost : c == 1 ? defCost : utilCost;
  const std::vector<int>& costsHome = c == 0 ? atkCostHome : c == 1 ? defCostHome : utilCostHome;
  const std::vector<double>& costIncs = c == 0 ? atkCostInc : c == 1 ? defCostInc : utilCostInc;
  size_t n = std::min({Levels(c).size(), LevelsTemp(c).size(), Names(c).size(), Values(c).size(),
                       ValueIncs(c).size(), costs.size(), costsHome.size(), costIncs.size()});
  return static_cast<int>(n);
}

// Each category has its own price function; this picks one so that callers can work with a
// category number.
double UpgradeManager::PriceInGame(int c, int i) const {
  return c == 0 ? AtkPriceInGame(i) : c == 1 ? DefPriceInGame(i) : UtilPriceInGame(i);
}
double UpgradeManager::PriceHome(int c, int i) const {
  return c == 0 ? AtkPriceHome(i) : c == 1 ? DefPriceHome(i) : UtilPriceHome(i);
}

}  // namespace th
