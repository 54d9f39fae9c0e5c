#pragma once
// What a ray or line cast hit: the collider (a handle, so a kept hit reads as
// none once the tapped kit is gone), the world point, the surface normal there
// and the distance along the ray.
#include "platform/Collider.h"
#include "platform/Entity.h"
#include "platform/Math.h"

namespace th {

struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point;
  Vec3 normal;
  float distance = 0;

  // The hit collider's object; nullptr once it is gone.
  GameObject* gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
  }
};

}  // namespace th
