/*
 * Sizes the trigger sphere at scene start and from then on feeds entering enemies into the gun's
 * target queue. Awake publishes the instance; Start finds the upgrade manager and the gun, and
 * until the gun is found the trigger handler ignores arrivals.
 */
#include "combat/PlayerShootRadius.h"

#include "cards/CardManager.h"
#include "combat/EnemyMove.h"
#include "combat/PlayerShoot.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "run/GameManager.h"
#include "upgrades/UpgradeManager.h"

namespace th {

void PlayerShootRadius::Awake() { instance = this; }

void PlayerShootRadius::Start() {
  um = UpgradeManager::instance;
  if (GameManager* gm = GameManager::instance.get(); gm && gm->player) {
    ps = gm->player->GetComponent<PlayerShoot>();
  }
  GameObject* volume = gameObject();
  // Level 3 adds 0.39 to each axis, so unit scale becomes 1.39; the card then multiplies that sum,
  // giving 1.4595.
  if (um && um->atkLevels.size() > 4) {
    float grow = static_cast<float>(um->atkLevels[4]) * kGrowthPerLevel;
    volume->SetLocalScale(volume->localScale() + Vec3{grow, grow, grow});
  }
  if (CardManager::CardActive(4)) volume->SetLocalScale(volume->localScale() * 1.05f);
}

float PlayerShootRadius::Reach() const {
  const SphereCollider* sphere = gameObject()->GetComponent<SphereCollider>();
  return sphere ? sphere->WorldShape().radius : 0.0f;
}

void PlayerShootRadius::OnTriggerEnter(Collider* other) {
  GameObject* enemy = other->gameObject();
  if (enemy->tag != "Enemy" || !ps) return;
  EnemyMove* move = enemy->GetComponent<EnemyMove>();
  // The flag lives on the enemy, so one that leaves and comes back is not queued twice.
  if (!move || move->isDetected) return;
  // First in, first out: the first arrival is fired at; later ones queue up.
  move->isDetected = true;
  if (ps->targetsInRange.empty()) ps->target = enemy;
  ps->targetsInRange.push_back(enemy);
}

}  // namespace th
