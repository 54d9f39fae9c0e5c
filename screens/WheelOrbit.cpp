#include "screens/WheelOrbit.h"

#include "platform/Engine.h"

namespace th {

void WheelOrbit::LateUpdate() {
  CameraOrbit* o = orbit.get();
  if (!o) return;
  const PointerInput& pointer = Pointer();
  if (pointer.scrollAxis() == 0 || pointer.held() || pointer.wentUpThisFrame() || o->orbitable) return;
  // Rolling the wheel towards you turns the view as a drag to the right does.
  o->TurnBy(-pointer.scrollAxis() * kDegreesPerScroll);
}

}  // namespace th
