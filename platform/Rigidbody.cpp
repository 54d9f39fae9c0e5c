/*
 * Joins the scene's physics world in Awake and leaves it in OnDestroy or the destructor, whichever
 * still finds world_ set; simulated() tells whether it may move.
 */
#include "platform/Rigidbody.h"

#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"

namespace th {

Rigidbody::~Rigidbody() {
  if (world_) world_->Remove(this);
}

void Rigidbody::Awake() {
  if (!world_) scene().physics().Add(this);
}

void Rigidbody::OnDestroy() {
  if (world_) world_->Remove(this);
}

bool Rigidbody::simulated() const {
  const GameObject* o = gameObject();
  return !isKinematic && enabled() && o && !o->destroyed() && o->activeInHierarchy();
}

}  // namespace th
