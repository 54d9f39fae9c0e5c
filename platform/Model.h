#pragma once
// What the front-end draws for an object: a model kind by name (for example
// "enemy.tank", "tower", "drop.coin") and the material it wears (the death
// material turns an enemy dark). Objects without a Model are not drawn.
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

  const char* ClassName() const override { return "Model"; }
};

}  // namespace th
