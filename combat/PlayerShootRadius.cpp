/*
 * Queues enemies for the gun as they enter its trigger volume: Start finds the gun through the run
 * controller's player, and OnTriggerEnter then appends to that gun's list.
 */
#include "combat/PlayerShootRadius.h"

#include "combat/EnemyMove.h"
#include "combat/PlayerShoot.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "run/GameManager.h"
#include "upgrades/UpgradeEffects.h"
#include "upgrades/UpgradeManager.h"

namespace th {

void PlayerShootRadius::Awake() { instance = this; }

void PlayerShootRadius::Start() {
  um = UpgradeManager::instance;
  if (GameManager* gm = GameManager::instance.get(); gm && gm->player) {
    ps = gm->player->GetComponent<PlayerShoot>();
  }
  EffectTargets t = EffectTargets::OfScene();
  t.range = this;
  UpgradeEffects::ApplyAll(EffectHolder::GunRange, t);
}

float PlayerShootRadius::Reach() const {
  const SphereCollider* sphere = gameObject()->GetComponent<SphereCollider>();
  return sphere ? sphere->WorldShape().radius : 0.0f;
}

void PlayerShootRadius::OnTriggerEnter(Collider* other) {
  GameObject* enemy = other->gameObject();
  if (enemy->tag != "Enemy" || !ps) return;
  EnemyMove* move = enemy->GetComponent<EnemyMove>();
  // The flag lives on the enemy, so one pushed out of range and back in is skipped here.
  if (!move || move->isDetected) return;
  // First in, first out: the first arrival is fired at; later ones queue up.
  move->isDetected = true;
  // With an empty list, a dead enemy still held as target is replaced too.
  if (ps->targetsInRange.empty()) ps->target = enemy;
  ps->targetsInRange.push_back(enemy);
}

}  // namespace th
