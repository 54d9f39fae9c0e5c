/*
 * Drives an enemy's attacks from the fixed step. Start looks up the enemy's other parts and
 * presets the timer, FixedUpdate runs the timer while the enemy may attack, and AttackPlayer turns
 * each expiry into a direct blow on the tower or a projectile carrying the enemy's damage.
 */
#include "combat/EnemyAttack.h"

#include "cards/CardManager.h"
#include "combat/Bullet.h"
#include "combat/EnemyHealth.h"
#include "combat/EnemyMove.h"
#include "combat/PlayerHealth.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"
#include "run/GameManager.h"

namespace th {

void EnemyAttack::Start() {
  gm = GameManager::instance;
  if (gm) target = gm->towerBase;
  health_ = gameObject()->GetComponent<EnemyHealth>();
  move_ = gameObject()->GetComponent<EnemyMove>();
  switch (enemyType) {
    // Melee kinds and the tank wait half an interval before their first blow.
    case EnemyType::melee:
    case EnemyType::tank:
    case EnemyType::specialMelee:
    // With an interval of 2 s the timer starts at 1, so the first blow lands 1 s after canAttack
    // is set and later ones every 2 s.
    case EnemyType::boss: attackDelay = attackDelayMax * 0.5f; break;
    // The other ranged kinds fire as soon as they are in range.
    case EnemyType::shooter:
    case EnemyType::shotgun:
    case EnemyType::sniper: attackDelay = attackDelayMax; break;
    default: break;
  }
}

void EnemyAttack::FixedUpdate() {
  EnemyHealth* eh = health_.get();
  EnemyMove* move = move_.get();
  // The timer stands still until canAttack is set, so time spent walking does not count toward the
  // first attack.
  if (!eh || !(eh->health > 0) || !move || !move->canAttack) return;
  if (!gm || gm->isGameOver) return;
  attackDelay += Time().fixedDeltaTime();
  if (attackDelay >= attackDelayMax) {
    AttackPlayer();
    attackDelay = 0;
  }
}

Animator* EnemyAttack::ModelAnimator() {
  // A failed search is not remembered, so a model without an animator is searched again at each
  // attack.
  if (!animator_) animator_ = gameObject()->GetComponentInChildren<Animator>(true);
  return animator_.get();
}

void EnemyAttack::AttackPlayer() {
  switch (enemyType) {
    case EnemyType::melee:
    case EnemyType::specialMelee:
    case EnemyType::boss: {
      if (Animator* anim = ModelAnimator()) anim->SetTrigger("attack");
      CardManager* cm = CardManager::instance.get();
      bool shielded = cm && cm->ankhShielded && cm->wingShielded;
      if (!gm) return;
      if (!shielded && gm->player) {
        if (auto* tower = gm->player->GetComponent<PlayerHealth>()) tower->TakeDamage(damage);
      }
      // The hit effect plays on a shielded tower too; only the damage is held back.
      if (gm->towerHitsmallFX && gm->towerBase) {
        GameObject* fx = scene().Instantiate(*gm->towerHitsmallFX, gm->towerBase->position());
        scene().Destroy(fx, 2.0);
      }
      break;
    }
    case EnemyType::shooter:
    case EnemyType::shotgun:
    case EnemyType::sniper: Shoot(); break;
    case EnemyType::tank: ShootTank(); break;
  }
}

void EnemyAttack::Shoot() {
  if (Animator* anim = ModelAnimator()) anim->SetTrigger("fire");
  FireProjectile();
}

void EnemyAttack::ShootTank() { FireProjectile(); }

void EnemyAttack::FireProjectile() {
  // Straight along the muzzle's facing: enemies do not aim.
  if (bulletTemplate && shootPos) {
    GameObject* shot = scene().Instantiate(*bulletTemplate, shootPos->position(), shootPos->rotation());
    if (auto* b = shot->GetComponent<Bullet>()) b->damage = damage;
  }
  // The flash does not depend on a projectile having been created.
  if (muzzleFlashFX) {
    muzzleFlashFX->SetActive(true);
    if (auto* p = muzzleFlashFX->GetComponent<ParticleEffect>()) p->Play();
  }
}

}  // namespace th
