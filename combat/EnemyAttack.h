#pragma once
// An enemy's attack: once the enemy stands at its attack position it strikes
// the tower (melee kinds) or fires a projectile (ranged kinds) at a fixed
// interval, until it dies or the run ends.
#include "combat/EnemyType.h"
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Template.h"

namespace th {

class Animator;
class GameManager;
class EnemyHealth;
class EnemyMove;

class EnemyAttack : public Component {
 public:
  EnemyAttack() : Component(kFixedStep) {}

  Ref<GameManager> gm;
  EnemyType enemyType = EnemyType::melee;
  Ref<GameObject> weapon;
  float damage = 0;
  Ref<GameObject> shootPos;
  float attackDelay = 0;
  float attackDelayMax = 0;
  Ref<GameObject> target;
  Ref<GameObject> muzzleFlashFX;
  const Template* bulletTemplate = nullptr;

  const char* ClassName() const override { return "EnemyAttack"; }
  void Start() override;
  void FixedUpdate() override;

  void AttackPlayer();
  void Shoot();
  void ShootTank();

 private:
  void FireProjectile();
  // The animator of the enemy's model, looked up at its first blow or shot and kept: a big battle
  // has hundreds of enemies striking, each searching its whole model again otherwise.
  Animator* ModelAnimator();
  // This enemy's other parts, looked up once.
  Ref<EnemyHealth> health_;
  Ref<EnemyMove> move_;
  Ref<Animator> animator_;
};

}  // namespace th
