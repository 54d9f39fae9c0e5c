/*
 * Moves a projectile along its own facing once per fixed step and has it destroyed kLifetime
 * seconds after it starts.
 */
#include "combat/Bullet.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace th {

void Bullet::Start() { scene().Destroy(gameObject(), kLifetime); }

void Bullet::FixedUpdate() {
  GameObject* self = gameObject();
  self->SetPosition(self->position() + self->forward() * (speed * Time().fixedDeltaTime()));
}

}  // namespace th
