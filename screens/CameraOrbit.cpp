#include "screens/CameraOrbit.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"
#include "platform/RaycastHit.h"
#include "platform/Scene.h"

namespace th {

namespace {
// How far the wheel moves the camera per unit of scroll, and the factor on the drag.
constexpr float kScrollDistance = 5.0f;
constexpr float kDragFactor = 0.02f;
}  // namespace

void CameraOrbit::Start() {
  x = gameObject()->eulerAngles().y;
  rigidbody = gameObject()->GetComponent<Rigidbody>();
  if (rigidbody) rigidbody->freezeRotation = true;
}

void CameraOrbit::LateUpdate() {
  const PointerInput& pointer = Pointer();
  if (pointer.wentDownThisFrame()) {
    orbitable = true;
  } else if (pointer.wentUpThisFrame()) {
    orbitable = false;
    return;
  } else if (!orbitable) {
    return;
  }
  // A press that already ended within this frame (a tap) leaves no drag running.
  if (!pointer.held()) orbitable = false;
  if (target) Orbit();
}

void CameraOrbit::Orbit() {
  const PointerInput& pointer = Pointer();
  x += pointer.horizontalAxis() * xSpeed * distance * kDragFactor;
  Quat rotation = Quat::Euler(0, x, 0);
  distance = Clamp(distance - kScrollDistance * pointer.scrollAxis(), distanceMin, distanceMax);
  Place(rotation);
}

void CameraOrbit::TurnBy(float degrees) {
  if (!target) return;
  x += degrees;
  distance = Clamp(distance, distanceMin, distanceMax);
  Place(Quat::Euler(0, x, 0));
}

void CameraOrbit::Place(const Quat& rotation) {
  GameObject* self = gameObject();
  // Something between the target and the camera: come in front of it. The
  // shortened distance stays, and the next frame's clamp applies to it again.
  Vec3 targetPosition = target->position();
  RaycastHit blocker;
  if (scene().physics().Linecast(targetPosition, self->position(), &blocker)) distance -= blocker.distance;
  self->SetPosition(targetPosition + rotation * Vec3{0, 0, -distance});
  self->SetRotation(rotation);
}

}  // namespace th
