#pragma once
// Slides the texture of a moving surface (flowing lava, drifting cloud shadows)
// along one axis at a steady speed in game time: it stops while the game is
// paused and runs faster at the higher speed steps.
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/Model.h"

namespace th {

class ScrollTexture : public Component {
 public:
  ScrollTexture() : Component(kFrame) {}

  float scrollSpeed = 0.0004f;  // texture units per second of game time
  Ref<Model> mesh;              // the object's own mesh
  bool isX = false;             // the horizontal texture coordinate; otherwise the vertical one

  const char* ClassName() const override { return "ScrollTexture"; }
  void Start() override;
  void Update() override { scroll(); }
  void scroll();
};

}  // namespace th
