#pragma once
// The mouse wheel turns the orbit camera about its target, as a sideways drag
// does, while no drag is under way: a desktop player looks round the battle
// without holding a button. During a drag the wheel is the orbit's own (its
// distance), and a turn of the wheel is never a press, so it sets off no mine
// and takes no kit.
#include "platform/Component.h"
#include "platform/Entity.h"
#include "screens/CameraOrbit.h"

namespace th {

class WheelOrbit : public Component {
 public:
  // Degrees of yaw per unit of the scroll axis (one notch of a mouse wheel is a tenth).
  static constexpr float kDegreesPerScroll = 80.0f;

  WheelOrbit() : Component(kLateFrame) {}

  Ref<CameraOrbit> orbit;  // the orbit the wheel turns

  const char* ClassName() const override { return "WheelOrbit"; }
  // After the orbit's own late step, so a drag that ended in this frame has let go of it.
  void LateUpdate() override;
};

}  // namespace th
