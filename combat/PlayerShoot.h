#pragma once
// The tower's gun. It takes its combat figures from the attack upgrades and the
// equipped cards when the run's scene starts, keeps the enemies its range volume
// has registered in arrival order, turns the gun, the gunner's spine and the
// muzzle toward the current target and fires at an interval, with rapid-fire
// and multishot bursts. The damage itself is dealt where a projectile lands.
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace th {

class UpgradeManager;

class EnemyHealth;

class PlayerShoot final : public Component {
 public:
  PlayerShoot();

  Ref<UpgradeManager> um;
  const Template* bulletTemplate = nullptr;
  const Template* bulletCaseTemplate = nullptr;
  float damage = 0;
  const Template* damageUITemplate = nullptr;
  Ref<GameObject> shootPos;
  Ref<GameObject> casePos;
  Ref<GameObject> weaponParent;
  Ref<GameObject> muzzleFlashFX;
  float fireRate = 0;
  float fireDelay = 0;
  bool canShoot = false;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> targetsInRange;
  float rotationSpeed = 0;
  Ref<GameObject> playerSpine;
  Ref<GameObject> shootParent;
  int criticalChecker = 0;
  int criticalChance = 0;
  float criticalFactor = 0;
  Ref<GameObject> rapidFireFX;
  int rapidFireChecker = 0;
  bool rapidFireOn = false;
  float rapidFireChance = 0;
  float rapidFireDuration = 0;
  int multishotChecker = 0;
  bool multishotOn = false;
  float multishotChance = 0;
  int multishotTargets = 0;
  int bounceshotChecker = 0;
  bool bounceshotOn = false;
  float bounceshotChance = 0;

  const char* ClassName() const override { return "PlayerShoot"; }
  void Start() override;
  void FixedUpdate() override;

  void Shoot();
  void RapidFireCheck();
  void MultishotCheck();
  Routine RapidFireOff();
  Routine MultishotOff();
  bool BounceshotCheck();

  // A burst (rapid fire, multishot) fires four times as often while it runs.
  static float Quickened(float interval);
  // The interval in force for a rest interval, with the bursts running now.
  float WithRunningBursts(float interval) const;

  // The gun's rest pose: 180 taken as radians about the vertical axis.
  static Quat RestPose();

 private:
  // The poses the gun, the gunner and the muzzle turn towards for one line to the target. A target
  // standing still (an enemy at the tower) keeps the same line, so they are worked out once for it.
  struct AimGoals {
    Vec3 toTarget;
    Quat heading, spine, muzzle;
    bool known = false;
  };
  const AimGoals& GoalsFor(Vec3 toTarget);
  // The target's health, looked up once per target (an object keeps its components for life).
  EnemyHealth* HealthOfTarget();

  void Aim(float step);
  void Fire();
  void ThrowCase();

  AimGoals aimGoals_;
  EntityId healthOwner_;
  EnemyHealth* targetHealth_ = nullptr;
};

}  // namespace th
