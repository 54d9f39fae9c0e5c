#pragma once
// Turns its object steadily in its own space: `eulerAngles` × `speed` degrees
// per second of game time (a showpiece turning on the home screen).
#include "platform/Component.h"
#include "platform/Math.h"

namespace th::Kestrum::Visual {

class Rotate : public Component {
 public:
  Rotate() : Component(kFrame) {}

  float speed = 1;
  Vec3 eulerAngles;  // degrees per second at speed 1, about the object's own axes

  const char* ClassName() const override { return "Rotate"; }
  void Update() override;
};

}  // namespace th::Kestrum::Visual
