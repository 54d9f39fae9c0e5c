/*
 * Aims the tower's gun at its current target and fires on a timer that advances with the fixed
 * step. Each step passes the gates in FixedUpdate, then Shoot turns the gun and adds to fireDelay
 * until it reaches fireRate, which is an interval, so smaller means faster. Each shot rolls for
 * two bursts that share fireRate: a check divides it by four and a routine multiplies it back when
 * the burst ends.
 */
#include "combat/PlayerShoot.h"

#include <cstring>

#include "cards/CardManager.h"
#include "combat/EnemyHealth.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/SaturatingMath.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeEffects.h"
#include "upgrades/UpgradeManager.h"

namespace th {
namespace {

// A roll of 0 fails, so a chance of 0 never succeeds; a chance of 25 succeeds on rolls 1 to 25.
bool Rolled(float chance, int roll) { return roll >= 1 && chance >= static_cast<float>(roll); }

void PlayEffect(GameObject* fx) {
  if (!fx) return;
  fx->SetActive(true);
  if (auto* p = fx->GetComponent<ParticleEffect>()) p->Play();
}

}  // namespace

PlayerShoot::PlayerShoot() : Component(kFixedStep) {
  // Room for a crowded wave, so registering enemies does not allocate in play.
  targetsInRange.reserve(128);
}

// The product is about 10313.24 degrees; 28 full turns take away 10080, leaving a heading near
// 233.24.
Quat PlayerShoot::RestPose() { return Quat::AngleAxis(180.0f * kRadToDeg, Vec3::Up()); }

void PlayerShoot::Start() {
  um = UpgradeManager::instance;
  canShoot = true;
  Tweens::Rotate(gameObject(), RestPose(), 0.2f);

  // Every figure the upgrades and the equipped cards give the gun.
  EffectTargets t = EffectTargets::OfScene();
  t.gun = this;
  UpgradeEffects::ApplyAll(EffectHolder::Gun, t);
}

void PlayerShoot::FixedUpdate() {
  // While a check here fails, fireDelay stands still, so time already waited carries over to the
  // next living target.
  if (!canShoot || !target) return;
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->isGameOver) return;
  EnemyHealth* eh = HealthOfTarget();
  if (!eh || !(eh->health > 0)) return;
  Shoot();
}

EnemyHealth* PlayerShoot::HealthOfTarget() {
  GameObject* o = target.get();
  if (!o) return nullptr;
  // The cached pointer is used only while the target's id matches the one it was looked up for. A
  // target without the component is searched again on each call.
  if (healthOwner_ != o->id() || !targetHealth_) {
    targetHealth_ = o->GetComponent<EnemyHealth>();
    healthOwner_ = o->id();
  }
  return targetHealth_;
}

void PlayerShoot::Shoot() {
  if (!target) return;
  float step = Time().fixedDeltaTime();
  Aim(step);
  fireDelay += step;
  if (fireDelay >= fireRate) {
    Fire();
    // Time beyond the interval is dropped: with steps of 0.02 and an interval of 0.05, the shot
    // comes on the third step and the extra 0.01 is lost.
    fireDelay = 0;
  }
}

// The gun itself only turns about the vertical axis; the gunner leans half the pitch and stands a
// little to the side; the muzzle takes the full aim.
const PlayerShoot::AimGoals& PlayerShoot::GoalsFor(Vec3 toTarget) {
  AimGoals& g = aimGoals_;
  // The bytes must match exactly, so the slightest movement recomputes the poses. The known flag
  // keeps the first call from matching a line never stored.
  if (g.known && std::memcmp(&g.toTarget, &toTarget, sizeof toTarget) == 0) return g;
  g.toTarget = toTarget;
  g.muzzle = Quat::LookRotation(toTarget);
  g.heading = Quat::Heading(toTarget);
  Vec3 e = g.muzzle.EulerAngles();
  g.spine = Quat::Euler(e.x * 0.5f, e.y + 40.0f, e.z);
  g.known = true;
  return g;
}

void PlayerShoot::Aim(float step) {
  GameObject* gun = gameObject();
  const AimGoals& goals = GoalsFor(target->position() - gun->position());
  // Share of the remaining turn covered in this step: speed 10 and step 0.02 give 0.2. The clamp
  // prevents overshooting, and firing does not wait for the turn to finish.
  float t = Clamp01(rotationSpeed * step);
  gun->SetRotation(Nlerp(gun->rotation(), goals.heading, t));
  if (playerSpine) playerSpine->SetRotation(Nlerp(playerSpine->rotation(), goals.spine, t));
  if (shootParent) shootParent->SetRotation(Nlerp(shootParent->rotation(), goals.muzzle, t));
}

void PlayerShoot::Fire() {
  if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySFX(sm->firePistol);
  if (UIManager::instance && UIManager::instance->canVibrate) Vibration().Vibrate(20);

  // One critical roll per shot, stored before the projectile exists and kept until the next shot
  // replaces it.
  criticalChecker = Rng().Range(0, 101);
  RapidFireCheck();
  MultishotCheck();

  if (bulletTemplate && shootPos) {
    scene().Instantiate(*bulletTemplate, shootPos->position(), shootPos->rotation());
  }
  PlayEffect(muzzleFlashFX.get());
  ThrowCase();

  GameManager* gm = GameManager::instance.get();
  if (gm && gm->shootSmokeFX && shootPos) {
    GameObject* smoke = scene().Instantiate(*gm->shootSmokeFX, shootPos->position());
    if (weaponParent) smoke->SetParent(weaponParent.get(), true);
    scene().Destroy(smoke, 1.5);
  }
}

void PlayerShoot::ThrowCase() {
  if (bulletCaseTemplate && casePos) {
    GameObject* spent = scene().Instantiate(*bulletCaseTemplate, casePos->position());
    if (weaponParent) {
      if (auto* anim = weaponParent->GetComponentInChildren<Animator>(true)) anim->SetTrigger("recoil");
    }
    Vec3 e = spent->eulerAngles();
    Tweens::Rotate(spent, Vec3{50.0f, e.y, e.z}, 1.0f);
    float x = spent->position().x + Rng().Range(-2.5f, 2.5f);
    Tweens::MoveX(spent, x, 0.5f);
    scene().Destroy(spent, 7.0);
  } else if (weaponParent) {
    // The recoil plays even when no case can be thrown.
    if (auto* anim = weaponParent->GetComponentInChildren<Animator>(true)) anim->SetTrigger("recoil");
  }
}

void PlayerShoot::RapidFireCheck() {
  rapidFireChecker = Rng().Range(0, 101);
  // A successful roll during a running burst neither extends nor stacks it.
  if (Rolled(rapidFireChance, rapidFireChecker) && !rapidFireOn) {
    fireRate = Quickened(fireRate);
    StartRoutine(RapidFireOff());
  }
}

Routine PlayerShoot::RapidFireOff() {
  SetShown(rapidFireFX, true);
  rapidFireOn = true;
  co_await WaitForSeconds(rapidFireDuration);
  SetShown(rapidFireFX, false);
  rapidFireOn = false;
  // Multiplying, rather than restoring a saved value, leaves a running multishot in force: 0.8
  // with both bursts is 0.05, and 0.2 once this one ends.
  fireRate *= 4.0f;
}

void PlayerShoot::MultishotCheck() {
  multishotChecker = Rng().Range(0, 101);
  if (Rolled(multishotChance, multishotChecker) && !multishotOn) {
    fireRate = Quickened(fireRate);
    StartRoutine(MultishotOff());
  }
}

Routine PlayerShoot::MultishotOff() {
  multishotOn = true;
  co_await WaitForSeconds(0.5);
  multishotOn = false;
  fireRate *= 4.0f;
}

float PlayerShoot::Quickened(float interval) {
  interval *= 0.25f;
  // An interval of zero becomes 0.25, because zero would fire on every step and could not be
  // scaled back up.
  return interval > 0 ? interval : 0.25f;
}

float PlayerShoot::WithRunningBursts(float interval) const {
  if (rapidFireOn) interval = Quickened(interval);
  if (multishotOn) interval = Quickened(interval);
  return interval;
}

bool PlayerShoot::BounceshotCheck() {
  bounceshotChecker = Rng().Range(0, 101);
  return Rolled(bounceshotChance, bounceshotChecker) && !bounceshotOn;
}

}  // namespace th
