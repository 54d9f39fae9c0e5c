#pragma once
// The upgrade catalogue: the items of the three categories (attack, defence,
// utility) from their data assets, one level per item, and the unlock steps
// taken in the workshop. Every value and price in the game is computed from here.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "run/SavedState.h"
#include "upgrades/ItemEffect.h"
#include "upgrades/UpgradeData.h"
#include "upgrades/UpgradeLevelCap.h"

namespace th {

// An item by category (0 attack, 1 defence, 2 utility) and index; false when there is none.
struct ItemRef {
  int category = -1;
  int index = -1;
  explicit operator bool() const { return category >= 0 && index >= 0; }
  bool operator==(const ItemRef&) const = default;
};

class UpgradeManager : public Component {
 public:
  static inline Ref<UpgradeManager> instance;

  std::vector<UpgradeData> atkData, defData, utilData;

  std::string atkItemParentStatusKey = SavedState::kAtkItemParentStatus;
  std::vector<int> atkItemParentStatus;
  std::string defItemParentStatusKey = SavedState::kDefItemParentStatus;
  std::vector<int> defItemParentStatus;
  std::string utilItemParentStatusKey = SavedState::kUtilItemParentStatus;
  std::vector<int> utilItemParentStatus;

  std::string atkLevelKey = SavedState::kAtkLevel;
  std::vector<int> atkLevels, atkLevelsTemp;
  std::string defLevelKey = SavedState::kDefLevel;
  std::vector<int> defLevels, defLevelsTemp;
  std::string utilLevelKey = SavedState::kUtilLevel;
  std::vector<int> utilLevels, utilLevelsTemp;

  std::vector<std::string> atkNames, defNames, utilNames;
  std::vector<double> atkValue, defValue, utilValue;
  std::vector<int> atkCost, defCost, utilCost;
  std::vector<double> atkValueInc, defValueInc, utilValueInc;
  std::vector<double> atkCostInc, defCostInc, utilCostInc;
  std::vector<int> atkCostHome, defCostHome, utilCostHome;
  std::vector<std::string> atkDesc, defDesc, utilDesc;

  std::string atkUnlockedKey = SavedState::kAtkUnlocked;
  int atkUnlockCount = 0;
  std::string defUnlockedKey = SavedState::kDefUnlocked;
  int defUnlockCount = 0;
  std::string utilUnlockedKey = SavedState::kUtilUnlocked;
  int utilUnlockCount = 0;

  // The battlefield the gun's reach is measured against (scene configuration, set before creation).
  BattlefieldReach battlefield;
  // Per item, the last level at which its value still means something (UpgradeLevelCap::kNone:
  // no cap); worked out from the data at creation. No level in force ever goes past it.
  std::vector<int> atkMaxLevels, defMaxLevels, utilMaxLevels;

  // Unlock steps per category in all, and the parent-status arrays' lengths.
  static constexpr int kAtkUnlockSteps = 4;
  static constexpr int kDefUnlockSteps = 7;
  static constexpr int kUtilUnlockSteps = 4;

  const char* ClassName() const override { return "UpgradeManager"; }
  void Awake() override;

  void GetAtkData();
  void GetDefData();
  void GetUtilData();
  void GetUnlockStatus();
  void GetUpgradeLevel();

  // Category 0 attack, 1 defence, 2 utility. True when the item's level has reached its cap or
  // the level ceiling: it takes no more levels.
  bool AtLevelCap(int category, int i) const;

  // The item of a kind (each kind but "none" belongs to one item at most), its level and its
  // value in play; a kind the catalogue lacks reads as level 0 of an item of zeros.
  ItemRef ItemWith(ItemEffect e) const;
  int LevelOf(ItemEffect e) const;
  double ValueOf(ItemEffect e) const;
  ItemEffect EffectOf(int category, int i) const;
  const UpgradeData* DataOf(int category, int i) const;
  // The value the panels show at the item's level in force.
  double ShownValue(int category, int i) const;

  // A category's lists (0 attack, 1 defence, 2 utility).
  const std::vector<UpgradeData>& Data(int category) const;
  std::vector<int>& Levels(int category);
  const std::vector<int>& Levels(int category) const;
  std::vector<int>& LevelsTemp(int category);
  const std::vector<int>& LevelsTemp(int category) const;
  const std::vector<std::string>& Names(int category) const;
  const std::vector<std::string>& Descs(int category) const;
  const std::vector<double>& Values(int category) const;
  const std::vector<double>& ValueIncs(int category) const;
  const std::string& LevelKey(int category) const;
  // Items every list of a category covers (they are index-aligned in a sound catalogue).
  int ItemCount(int category) const;
  // The in-run price in coins and the workshop price in thunder of an item.
  double PriceInGame(int category, int i) const;
  double PriceHome(int category, int i) const;

  // In-run price in coins: starts from the asset's price every run.
  double AtkPriceInGame(int i) const { return atkCost[i] + atkCostInc[i] * atkLevelsTemp[i]; }
  double DefPriceInGame(int i) const { return defCost[i] + defCostInc[i] * defLevelsTemp[i]; }
  double UtilPriceInGame(int i) const { return utilCost[i] + utilCostInc[i] * utilLevelsTemp[i]; }
  // Workshop price in thunder: grows with the permanent level.
  double AtkPriceHome(int i) const { return atkCostHome[i] + atkCostInc[i] * atkLevels[i]; }
  double DefPriceHome(int i) const { return defCostHome[i] + defCostInc[i] * defLevels[i]; }
  double UtilPriceHome(int i) const { return utilCostHome[i] + utilCostInc[i] * utilLevels[i]; }

  // One level up, held at the level ceiling; returns the new level.
  static int RaiseLevel(int& level) { return level = level < SavedState::kMaxLevel ? level + 1 : SavedState::kMaxLevel; }

  // Group g (from 1) holds items 2g − 2 and 2g − 1; whether it is shown for an unlock count.
  static bool AtkGroupShown(int group, int unlockCount) { return group <= 2 || unlockCount >= group - 2; }
  static bool DefGroupShown(int group, int unlockCount) { return group <= 1 || unlockCount >= group - 1; }
  static bool UtilGroupShown(int group, int unlockCount) { return group <= 1 || unlockCount >= group - 1; }
  static int GroupOfItem(int index) { return index / 2 + 1; }

 private:
  // Per kind, the item that has it; worked out at creation.
  std::vector<ItemRef> byEffect_;
};

}  // namespace th
