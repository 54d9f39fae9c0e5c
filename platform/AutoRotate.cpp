#include "platform/AutoRotate.h"

#include <cstring>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace th {

void AutoRotate::Update() {
  float dt = scene().time().deltaTime();
  if (dt <= 0) return;
  Vec3 d = degreesPerSecond * dt;
  // Compared bit for bit, so the turn is exactly the one Euler would give.
  if (std::memcmp(&d, &lastStep_, sizeof d) != 0) {
    lastStep_ = d;
    lastTurn_ = Quat::Euler(d);
  }
  GameObject* o = gameObject();
  o->SetLocalRotation(o->localRotation() * lastTurn_);
}

}  // namespace th
