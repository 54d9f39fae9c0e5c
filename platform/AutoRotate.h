#pragma once
// Turns its object at a fixed angular speed per axis, in degrees per (game)
// second, every frame while enabled.
#include "platform/Component.h"
#include "platform/Math.h"

namespace th {

class AutoRotate : public Component {
 public:
  AutoRotate() : Component(kFrame) {}
  Vec3 degreesPerSecond;

  const char* ClassName() const override { return "AutoRotate"; }
  void Update() override;

 private:
  // The turn of the last frame: frames of one length turn by the same quaternion, worked out once.
  Vec3 lastStep_;
  Quat lastTurn_;
};

}  // namespace th
