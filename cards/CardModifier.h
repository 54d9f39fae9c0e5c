#pragma once
// What an equipped card does to a value the upgrade items feed: multiply it, cut it by a share
// or add to it. A card's modifiers are data (data/cards.json); the effect table applies them,
// in card order, wherever the value is worked out: at the start of a run, after a purchase and
// when the card is equipped or taken off.
#include <cstdint>

#include "upgrades/ItemEffect.h"

namespace th {

struct CardModifier {
  enum class Op : uint8_t { Times, Cut, Plus };
  ItemEffect stat = ItemEffect::None;
  Op op = Op::Times;
  double amount = 0;

  float On(float v) const {
    switch (op) {
      case Op::Times: return v * static_cast<float>(amount);
      case Op::Cut: return v - static_cast<float>(amount) * v;
      case Op::Plus: return v + static_cast<float>(amount);
    }
    return v;
  }
};

}  // namespace th
