#include "platform/AutoRotate.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace th {

void AutoRotate::Update() {
  float dt = scene().time().deltaTime();
  if (dt <= 0) return;
  Vec3 d = degreesPerSecond * dt;
  GameObject* o = gameObject();
  o->SetLocalRotation(o->localRotation() * Quat::Euler(d));
}

}  // namespace th
