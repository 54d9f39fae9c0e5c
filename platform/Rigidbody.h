#pragma once
// A body that moves under physics: gravity pulls it down every fixed step
// unless it is kinematic (moved only by the game, like a walking enemy) or its
// gravity is switched off. Good enough for falling pieces (a broken weapon, the
// collapsing tower): bodies pass through each other and through colliders; the
// world may stop them at a ground height.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace th {

class PhysicsWorld;

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  Vec3 velocity;         // world units per game second
  Vec3 angularVelocity;  // degrees per game second about each world axis; ignored with freezeRotation

  const char* ClassName() const override { return "Rigidbody"; }
  // Moved by the world: enabled, not kinematic, on a shown object that is not being destroyed.
  bool simulated() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  uint32_t slot_ = 0;
};

}  // namespace th
