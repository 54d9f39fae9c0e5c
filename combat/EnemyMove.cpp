#include "combat/EnemyMove.h"

#include <algorithm>
#include <cmath>

#include "cards/CardManager.h"
#include "combat/EnemyAttack.h"
#include "combat/EnemyHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "run/GameManager.h"
#include "services/SoundManager.h"

namespace th {

void EnemyMove::Start() {
  gm = GameManager::instance;
  eh = gameObject()->GetComponent<EnemyHealth>();
  ea = gameObject()->GetComponent<EnemyAttack>();
  if (gm) {
    target = gm->towerBase;
    if (gm->player) playerShoot = gm->player->GetComponent<PlayerShoot>();
  }
  if (!ea) return;
  Animator* anim = gameObject()->GetComponentInChildren<Animator>(true);
  if (!anim) return;
  switch (ea->enemyType) {
    case EnemyType::melee:
    case EnemyType::shooter:
    case EnemyType::shotgun:
    case EnemyType::sniper: anim->SetTrigger("run"); break;
    case EnemyType::boss: anim->speed = 0.25f; break;
    default: break;
  }
}

bool EnemyMove::Alive() const { return eh && eh->health > 0; }

bool EnemyMove::IsBoss() const { return ea && ea->enemyType == EnemyType::boss; }

void EnemyMove::FixedUpdate() {
  // An enemy at its attack position (most of a big battle) is passed over on its own flag, before
  // its health is read.
  if (canAttack || !Alive() || eh->stunned) return;
  if (!gm || gm->isGameOver) return;
  Move();
}

void EnemyMove::Move() {
  if (!target) return;
  GameObject* self = gameObject();
  float step = Time().fixedDeltaTime();
  Vec3 goal = target->position();

  // Turn: heading only, so the enemy stays upright on slopes and near the tower.
  self->SetRotation(Nlerp(self->rotation(), Quat::Heading(goal - self->position()), rotationSpeed * step));

  // Walk on the horizontal plane at the enemy's own height.
  Vec3 pos = self->position();
  self->SetPosition(MoveTowards(pos, Vec3{goal.x, pos.y, goal.z}, speed * step));

  if (Distance(self->position(), goal) < kMeleeReach && ea && IsMeleeKind(ea->enemyType) && !canAttack) {
    canAttack = true;
  }
}

void EnemyMove::CheckNearestEnemy() {
  if (!playerShoot || !playerShoot->target || !target) return;
  Vec3 base = target->position();
  float mine = Distance(gameObject()->position(), base);
  float current = Distance(playerShoot->target->position(), base);
  if (mine < current && Alive()) playerShoot->target = gameObject();
}

void EnemyMove::OnTriggerEnter(Collider* other) {
  // A dead enemy ignores every volume.
  if (!Alive()) return;
  const std::string& tag = other->gameObject()->tag;
  if (tag == "mine") {
    if (!IsBoss()) MineExplodes(other);
  } else if (tag == "orb") {
    if (!IsBoss()) {
      if (GameObject* burst = other->gameObject()->GetChild(1)) {
        if (auto* p = burst->GetComponent<ParticleEffect>()) p->Play();
      }
      KillInstantly();
    }
  } else if (tag == "thornfence") {
    if (!IsBoss()) KillInstantly();
  } else if (tag == "knockbackradius") {
    if (!gm) return;
    gm->knockbackChecker = Rng().Range(0, 101);
    if (gm->knockbackChecker >= 1 && gm->knockbackChance >= static_cast<float>(gm->knockbackChecker)) {
      if (gm->knockbackFX) {
        if (auto* p = gm->knockbackFX->GetComponent<ParticleEffect>()) p->Play();
      }
      PushBack(gm->knockbackDistance);
    }
  } else if (tag == "shockwaveradius") {
    PushBack(kShockwavePush);
  } else if (tag == "playerRadius") {
    if (CardManager::CardActive(7)) speed = speed - kQuicksandSlow * speed;
  }
}

void EnemyMove::KillInstantly() {
  eh->health = 0;
  eh->EnemyDeath();
}

void EnemyMove::PushBack(float distance) {
  // Along the enemy's own facing; an enemy already attacking goes on attacking from there.
  GameObject* self = gameObject();
  self->SetPosition(WithinGunReach(self->position(), self->position() - self->forward() * distance));
}

// A push never carries an enemy farther from the tower than the gun reaches (nor farther than it
// stood, when it stood beyond): an attacking enemy does not walk back, and one held at the edge of
// a ring wider than the range would never be fired at, so its wave could never end.
Vec3 EnemyMove::WithinGunReach(const Vec3& from, const Vec3& to) const {
  const PlayerShootRadius* range = PlayerShootRadius::instance.get();
  if (!range || !target) return to;
  const Vec3 base = range->gameObject()->position();
  auto across = [&base](const Vec3& p) { return std::hypot(p.x - base.x, p.z - base.z); };
  const float limit = std::max(across(from), range->Reach());
  const float after = across(to);
  if (!(after > limit)) return to;
  const float keep = limit / after;
  return {base.x + (to.x - base.x) * keep, to.y, base.z + (to.z - base.z) * keep};
}

void EnemyMove::MineExplodes(Collider* mineCollider) {
  GameObject* mine = mineCollider->gameObject();
  mineCollider->SetEnabled(false);
  if (GameObject* blast = mine->GetChild(0)) {
    blast->SetActive(true);
    if (auto* p = blast->GetComponent<ParticleEffect>()) p->Play();
    blast->DetachFromParent();
  }
  scene().Destroy(mine, 0.1);
  if (Camera* cam = scene().mainCamera()) Tweens::ShakePosition(cam->gameObject(), 0.25f, 0.35f, 10, 90, true);
  KillInstantly();
  if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySFX(sm->tankExplosion);
}

}  // namespace th
