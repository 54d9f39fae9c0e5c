#pragma once
// The physical shape of an object: a sphere or a box that follows the object's
// world position, rotation and scale. A collider joins its scene's physics world
// at its creation step and leaves it when it is destroyed. While it is enabled
// and its object is shown it can be hit by ray and line casts; when it or the
// collider it touches is a trigger, both objects hear of the contact once
// through OnTriggerEnter (the gun's range volume, the tower's defences, mines).
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace th {

class PhysicsWorld;

// A collider's shape in world space, as the physics world tests it. Boxes are
// oriented: they turn with their object (a parent's non-uniform scale on a
// rotated child is taken per local axis, without shear).
struct ColliderShape {
  enum class Kind : uint8_t { kSphere, kBox };
  Kind kind = Kind::kSphere;
  Vec3 center;
  float radius = 0;                   // sphere
  Vec3 axis[3];                       // box: its local x, y and z axes in world space (unit length)
  Vec3 halfSize;                      // box: half its size along those axes
  Vec3 boundsMin, boundsMax;          // the world-aligned box around the shape
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;
  // Left out of ray and line casts while still sensing what enters it: a volume
  // that only watches for enemies (a gun's range) must not catch a finger's ray.
  bool ignoreRaycast = false;
  // Collision layers: two colliders can touch only when each one's layer bit is
  // in the other's mask. A volume that only cares about the tower (an enemy's
  // shooting range) then never pairs with the crowd of enemies around it.
  uint32_t layer = 1;
  uint32_t collidesWith = ~0u;

  // Where the shape is now. Worked out again only when the object's transform or the shape's own
  // size or place on the object has changed since the last time: a tower part that stands still
  // keeps its shape from step to step.
  virtual const ColliderShape& WorldShape() const = 0;
  // Takes part in contacts and casts: enabled, on a shown object that is not being destroyed.
  bool participates() const;
  const Collider* AsCollider() const override { return this; }

  void Awake() override;
  void OnDestroy() override;
  void OnEnabledChanged() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  uint32_t slot_ = 0;    // position in the world's list
  uint32_t serial_ = 0;  // never reused, so a remembered contact cannot name a newcomer

 protected:
  // The shape as last worked out, and the object's transform stamp it was worked out at.
  mutable ColliderShape keptShape_;
  mutable uint32_t keptStamp_ = 0;
  static bool SameBits(float a, float b);
  static bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
};

class SphereCollider : public Collider {
 public:
  Vec3 center;  // in the object's own space
  float radius = 0.5f;  // scaled by the object's largest scale axis

  const char* ClassName() const override { return "SphereCollider"; }
  const ColliderShape& WorldShape() const override;

 private:
  ColliderShape WorkOutShape() const;
  mutable Vec3 keptCenter_;
  mutable float keptRadius_ = 0;
};

class BoxCollider : public Collider {
 public:
  Vec3 center;            // in the object's own space
  Vec3 size = Vec3::One();  // edge lengths in the object's own space

  const char* ClassName() const override { return "BoxCollider"; }
  const ColliderShape& WorldShape() const override;

 private:
  ColliderShape WorkOutShape() const;
  mutable Vec3 keptCenter_, keptSize_;
};

}  // namespace th
