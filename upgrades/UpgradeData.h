#pragma once
// One upgrade item as the scene configures it: a read-only data asset, and what it does.
#include <cstdint>
#include <string>

#include "upgrades/ItemEffect.h"
#include "upgrades/ValueLabel.h"

namespace th {

struct UpgradeData {
  std::string name;             // display name
  int32_t price = 0;            // workshop price in thunder at permanent level 0
  int32_t priceInGame = 0;      // in-run price in coins at level 0 of the run
  double priceIncrementInGame = 0;  // price added per level, in-run and in the workshop
  double initvalue = 0;         // value at level 0
  double valueIncrement = 0;    // value added per level
  double maxValue = 0;          // carried by the asset; limits nothing
  std::string desc;             // shown when the workshop reveals the item
  ItemEffect effect = ItemEffect::None;  // what the value feeds in play
  ValueLabel label;                      // the value label when the panels are built
  ValueLabel labelAfterPurchase;         // the value label a purchase writes
};

}  // namespace th
