#pragma once
// A projectile: flies straight along its facing and removes itself after five
// seconds if it has hit nothing. What it does on impact is decided by what it
// hits (an enemy for the gun's rounds, the tower for enemy fire).
#include "combat/EnemyType.h"
#include "platform/Component.h"

namespace th {

class Bullet final : public Component {
 public:
  Bullet() : Component(kFixedStep) {}

  BulletType bulletType = BulletType::enemyBullet;
  float speed = 0;
  float damage = 0;

  // Game seconds a projectile that hits nothing stays in the scene.
  static constexpr double kLifetime = 5.0;

  const char* ClassName() const override { return "Bullet"; }
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace th
