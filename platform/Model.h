#pragma once
// What the front-end draws for an object: a model kind by name (for example
// "enemy.tank", "tower", "drop.coin") and the material it wears (the death
// material turns an enemy dark). Objects without a Model are not drawn.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace th {

class Model : public Component {
 public:
  explicit Model(std::string kind_ = {}) : kind(std::move(kind_)) {}
  std::string kind;
  std::string material;
  // Texture offset of scrolling surfaces (per axis, in texture units).
  float uvOffsetX = 0, uvOffsetY = 0;
  // A few small numbers the game sets to pick among the looks of its kind (which parts a model
  // shows); the frame carries them while any is not 0. Nothing in the core reads them back.
  static constexpr int kVariants = 4;
  std::array<uint8_t, kVariants> variant{};
  bool HasVariant() const {
    for (uint8_t v : variant) {
      if (v) return true;
    }
    return false;
  }

  const char* ClassName() const override { return "Model"; }
};

}  // namespace th
