/*
 * Converts between screen points and world space. Both directions use the same picture rectangle
 * and drawn field of view, so they undo each other for points in front of the camera.
 */
#include "platform/Camera.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Trig.h"

namespace th {

float Camera::DrawnFieldOfView() const {
  const Rect view = Screen::Picture();
  const float aspect = view.width / view.height;
  const float reference = kReferenceWidth / kReferenceHeight;
  if (aspect >= reference) return fieldOfView;
  // The tangent, not the angle, grows in proportion to the span: 60 degrees at aspect 0.45 gives
  // 0.577 * (0.5625 / 0.45) = 0.722, so about 71.6 degrees.
  float tanHalf = Tan(fieldOfView * 0.5f * kDegToRad) * (reference / aspect);
  return 2.0f * Atan2(tanHalf, 1.0f) / kDegToRad;
}

Ray Camera::ScreenPointToRay(float x, float y) const {
  const Rect view = Screen::Picture();
  float aspect = view.width / view.height;
  float tanHalf = Tan(DrawnFieldOfView() * 0.5f * kDegToRad);
  float nx = ((x - view.x) / view.width) * 2.0f - 1.0f;
  float ny = ((y - view.y) / view.height) * 2.0f - 1.0f;
  Vec3 local{nx * tanHalf * aspect, ny * tanHalf, 1.0f};
  GameObject* o = gameObject();
  return {o->position(), (o->rotation() * local).Normalized()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  GameObject* o = gameObject();
  Vec3 local = o->rotation().Inverse() * (world - o->position());
  // A point level with the camera has no projection and would divide by nearly zero; it gives all
  // zeros.
  if (std::fabs(local.z) < 1e-6f) return {0, 0, 0};
  const Rect view = Screen::Picture();
  float aspect = view.width / view.height;
  float tanHalf = Tan(DrawnFieldOfView() * 0.5f * kDegToRad);
  float nx = local.x / (local.z * tanHalf * aspect);
  float ny = local.y / (local.z * tanHalf);
  return {view.x + (nx + 1.0f) * 0.5f * view.width, view.y + (ny + 1.0f) * 0.5f * view.height, local.z};
}

}  // namespace th
