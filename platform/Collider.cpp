/*
 * Ties colliders to their scene's physics world and supplies their world-space shapes. Awake joins
 * the world, and OnDestroy or the destructor leaves it, with world_ telling whether there is a
 * membership to end. WorldShape returns a kept shape by reference and rebuilds it through
 * WorkOutShape only when the transform stamp or the shape's own fields differ.
 */
#include "platform/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"

namespace th {
namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

Collider::~Collider() {
  if (world_) world_->Remove(this);
}

void Collider::Awake() {
  if (!world_) scene().physics().Add(this);
}

void Collider::OnDestroy() {
  if (world_) world_->Remove(this);
}

void Collider::OnEnabledChanged() {
  if (world_) world_->SwitchedOnOrOff(this);
}

bool Collider::participates() const {
  const GameObject* o = gameObject();
  return enabled() && o && !o->destroyed() && o->activeInHierarchy();
}

// Bits rather than ==, so an unchanged NaN does not force a rebuild on every call; 0 and -0 count
// as different.
bool Collider::SameBits(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

const ColliderShape& SphereCollider::WorldShape() const {
  uint32_t stamp = gameObject()->transformStamp();
  // A new field that affects the shape must join this comparison and the kept copies, or a change
  // to it goes unnoticed until the stamp changes.
  if (stamp != keptStamp_ || !SameBits(center, keptCenter_) || !SameBits(radius, keptRadius_)) {
    keptShape_ = WorkOutShape();
    keptStamp_ = stamp;
    keptCenter_ = center;
    keptRadius_ = radius;
  }
  return keptShape_;
}

ColliderShape SphereCollider::WorkOutShape() const {
  const GameObject* o = gameObject();
  Vec3 s = Abs(o->lossyScale());
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::kSphere;
  shape.center = o->TransformPoint(center);
  // The shape stays a sphere under uneven scale: radius 0.5 at scale (1, -3, 2) becomes 1.5.
  shape.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
  Vec3 r{shape.radius, shape.radius, shape.radius};
  shape.boundsMin = shape.center - r;
  shape.boundsMax = shape.center + r;
  return shape;
}

const ColliderShape& BoxCollider::WorldShape() const {
  uint32_t stamp = gameObject()->transformStamp();
  if (stamp != keptStamp_ || !SameBits(center, keptCenter_) || !SameBits(size, keptSize_)) {
    keptShape_ = WorkOutShape();
    keptStamp_ = stamp;
    keptCenter_ = center;
    keptSize_ = size;
  }
  return keptShape_;
}

ColliderShape BoxCollider::WorkOutShape() const {
  const GameObject* o = gameObject();
  Quat q = o->rotation();
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::kBox;
  shape.center = o->TransformPoint(center);
  shape.axis[0] = q * Vec3::Right();
  shape.axis[1] = q * Vec3::Up();
  shape.axis[2] = q * Vec3::Forward();
  shape.halfSize = Abs(Scale(size, o->lossyScale())) * 0.5f;
  // Reach of the turned box along each world axis.
  const Vec3& h = shape.halfSize;
  const Vec3* a = shape.axis;
  // Half size (2, 1, 1) turned 45 degrees about z reaches 0.707 * 2 + 0.707 * 1, about 2.12, along
  // x.
  Vec3 reach{std::fabs(a[0].x) * h.x + std::fabs(a[1].x) * h.y + std::fabs(a[2].x) * h.z,
             std::fabs(a[0].y) * h.x + std::fabs(a[1].y) * h.y + std::fabs(a[2].y) * h.z,
             std::fabs(a[0].z) * h.x + std::fabs(a[1].z) * h.y + std::fabs(a[2].z) * h.z};
  shape.boundsMin = shape.center - reach;
  shape.boundsMax = shape.center + reach;
  return shape;
}

}  // namespace th
