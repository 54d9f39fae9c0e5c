#pragma once
// An enemy's approach: it turns toward the tower base and walks to it on the
// horizontal plane until it has reached its attack position, then stands for
// good. It also reacts to the tower's defence volumes it walks into (mines,
// orbs, the thorn fence, the knockback and shockwave rings, the quicksand).
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"

namespace th {

class GameManager;
class EnemyHealth;
class EnemyAttack;
class PlayerShoot;

class EnemyMove final : public Component {
 public:
  EnemyMove() : Component(kFixedStep) {}

  Ref<GameManager> gm;
  Ref<EnemyHealth> eh;
  Ref<EnemyAttack> ea;
  float speed = 0;
  Ref<GameObject> target;
  float rotationSpeed = 0;
  Ref<PlayerShoot> playerShoot;
  bool canAttack = false;
  bool isDetected = false;

  // Melee kinds stop and strike once they are closer than this to the tower base.
  static constexpr float kMeleeReach = 2.5f;
  // Share of its speed an enemy loses on each entry into the quicksand.
  static constexpr float kQuicksandSlow = 0.13f;
  // How far the shockwave ring throws an enemy back.
  static constexpr float kShockwavePush = 2.0f;

  const char* ClassName() const override { return "EnemyMove"; }
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;

  void Move();
  void CheckNearestEnemy();

 private:
  bool Alive() const;
  bool IsBoss() const;
  void KillInstantly();
  void PushBack(float distance);
  Vec3 WithinGunReach(const Vec3& from, const Vec3& to) const;
  void MineExplodes(Collider* mine);
};

}  // namespace th
