/*
 * Multiplies each frame's small turn onto the right of the local rotation, skipping frames without
 * elapsed time.
 */
#include "screens/Rotate.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace th::Kestrum::Visual {

void Rotate::Update() {
  float dt = scene().time().deltaTime();
  if (dt <= 0) return;
  GameObject* o = gameObject();
  o->SetLocalRotation(o->localRotation() * Quat::Euler(eulerAngles * (speed * dt)));
}

}  // namespace th::Kestrum::Visual
