#include "platform/Camera.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Trig.h"

namespace th {

Ray Camera::ScreenPointToRay(float x, float y) const {
  float aspect = kReferenceWidth / kReferenceHeight;
  float tanHalf = Tan(fieldOfView * 0.5f * kDegToRad);
  float nx = (x / kReferenceWidth) * 2.0f - 1.0f;
  float ny = (y / kReferenceHeight) * 2.0f - 1.0f;
  Vec3 local{nx * tanHalf * aspect, ny * tanHalf, 1.0f};
  GameObject* o = gameObject();
  return {o->position(), (o->rotation() * local).Normalized()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  GameObject* o = gameObject();
  Vec3 local = o->rotation().Inverse() * (world - o->position());
  if (std::fabs(local.z) < 1e-6f) return {0, 0, 0};
  float aspect = kReferenceWidth / kReferenceHeight;
  float tanHalf = Tan(fieldOfView * 0.5f * kDegToRad);
  float nx = local.x / (local.z * tanHalf * aspect);
  float ny = local.y / (local.z * tanHalf);
  return {(nx + 1.0f) * 0.5f * kReferenceWidth, (ny + 1.0f) * 0.5f * kReferenceHeight, local.z};
}

}  // namespace th
