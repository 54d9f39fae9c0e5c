#pragma once
// Test fixtures build their catalogues from bare items and bare cards; this gives item i of a category the
// effect kind and the label forms that item i has in the shipped data (data/upgrades.json), so
// a fixture's numbers act where the game's would.
#include <vector>

#include "content/DataLoader.h"
#include "content/GameData.h"
#include "upgrades/UpgradeData.h"

namespace th::testing {

// The shipped data, read once for every fixture.
inline const GameData& Shipped() {
  static const GameData data = LoadGameData(TH_SOURCE_DIR "/data");
  return data;
}

// Category 0 attack, 1 defence, 2 utility.
inline void TakeShippedKinds(std::vector<UpgradeData>& items, int category) {
  const UpgradeCatalogueData& shipped = Shipped().upgrades;
  const std::vector<UpgradeData>& from = category == 0 ? shipped.atk : category == 1 ? shipped.def : shipped.util;
  for (size_t i = 0; i < items.size() && i < from.size(); ++i) {
    items[i].effect = from[i].effect;
    items[i].label = from[i].label;
    items[i].labelAfterPurchase = from[i].labelAfterPurchase;
  }
}

template <class Catalogue>
void TakeShippedKinds(Catalogue& u) {
  TakeShippedKinds(u.atkData, 0);
  TakeShippedKinds(u.defData, 1);
  TakeShippedKinds(u.utilData, 2);
}

// The cards' modifiers as shipped (data/cards.json), for a card state built by hand.
template <class Cards>
void TakeShippedModifiers(Cards& cards) {
  cards.cardModifiers.clear();
  for (const CardData& c : Shipped().cards.cards) cards.cardModifiers.push_back(c.modifiers);
}

}  // namespace th::testing
