// The combat components' fields and operations, by name. The gun, its range
// volume and the tower exist once; an enemy or projectile class name reads the
// first one of its kind found in the scene (a dead enemy still sinking counts).
// Template fields are configuration and are not named.
#include "combat/CombatFields.h"

#include "combat/Bullet.h"
#include "combat/EnemyAttack.h"
#include "combat/EnemyHealth.h"
#include "combat/EnemyMove.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "platform/FieldRegistry.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "upgrades/UpgradeManager.h"

namespace th {

// Each block opens with a class line and then lists that class's members, so a new member belongs
// under its own class. The scene classes also take the game loop; PlayerShootRadius is registered
// without it.
void RegisterCombatFields(FieldRegistry& r, GameLoop& loop) {
  TH_SCENE_CLASS(r, loop, PlayerShoot);
  TH_FIELD(r, PlayerShoot, um);
  TH_FIELD(r, PlayerShoot, damage);
  TH_FIELD(r, PlayerShoot, shootPos);
  TH_FIELD(r, PlayerShoot, casePos);
  TH_FIELD(r, PlayerShoot, weaponParent);
  TH_FIELD(r, PlayerShoot, muzzleFlashFX);
  TH_FIELD(r, PlayerShoot, fireRate);
  TH_FIELD(r, PlayerShoot, fireDelay);
  TH_FIELD(r, PlayerShoot, canShoot);
  // When an enemy dies, ReleaseFromGun in EnemyHealth moves this to the first enemy left in
  // targetsInRange. With nobody left it stays on the dead enemy, so a set target does not prove
  // that something is in range; targetsInRange tells that.
  TH_FIELD(r, PlayerShoot, target);
  TH_FIELD(r, PlayerShoot, targetsInRange);
  TH_FIELD(r, PlayerShoot, rotationSpeed);
  TH_FIELD(r, PlayerShoot, playerSpine);
  TH_FIELD(r, PlayerShoot, shootParent);
  // The gun's latest critical roll, which EnemyHealth compares with criticalChance at impact: with
  // a chance of 20, rolls 1 to 20 are critical, while 0 and 21 are not.
  TH_FIELD(r, PlayerShoot, criticalChecker);
  TH_FIELD(r, PlayerShoot, criticalChance);
  TH_FIELD(r, PlayerShoot, criticalFactor);
  TH_FIELD(r, PlayerShoot, rapidFireFX);
  TH_FIELD(r, PlayerShoot, rapidFireChecker);
  TH_FIELD(r, PlayerShoot, rapidFireOn);
  TH_FIELD(r, PlayerShoot, rapidFireChance);
  TH_FIELD(r, PlayerShoot, rapidFireDuration);
  TH_FIELD(r, PlayerShoot, multishotChecker);
  TH_FIELD(r, PlayerShoot, multishotOn);
  TH_FIELD(r, PlayerShoot, multishotChance);
  TH_FIELD(r, PlayerShoot, multishotTargets);
  TH_FIELD(r, PlayerShoot, bounceshotChecker);
  TH_FIELD(r, PlayerShoot, bounceshotOn);
  TH_FIELD(r, PlayerShoot, bounceshotChance);
  TH_OP(r, PlayerShoot, Shoot);
  TH_ROUTINE(r, PlayerShoot, RapidFireOff);
  TH_ROUTINE(r, PlayerShoot, MultishotOff);
  TH_OP(r, PlayerShoot, RapidFireCheck);
  TH_OP(r, PlayerShoot, MultishotCheck);
  // EnemyHealth asks this once per gun hit to choose between turning the round toward the target
  // and destroying it.
  TH_OP(r, PlayerShoot, BounceshotCheck);

  TH_CLASS(r, PlayerShootRadius);
  TH_FIELD(r, PlayerShootRadius, um);
  TH_FIELD(r, PlayerShootRadius, ps);

  TH_SCENE_CLASS(r, loop, EnemyMove);
  TH_FIELD(r, EnemyMove, gm);
  TH_FIELD(r, EnemyMove, eh);
  TH_FIELD(r, EnemyMove, ea);
  // Reads lower while an enemy staggers: TakeHit halves it on a hit and doubles it back about 0.8
  // seconds later.
  TH_FIELD(r, EnemyMove, speed);
  TH_FIELD(r, EnemyMove, target);
  TH_FIELD(r, EnemyMove, rotationSpeed);
  TH_FIELD(r, EnemyMove, playerShoot);
  TH_FIELD(r, EnemyMove, canAttack);
  TH_FIELD(r, EnemyMove, isDetected);
  TH_OP(r, EnemyMove, Move);
  TH_OP(r, EnemyMove, CheckNearestEnemy);

  TH_SCENE_CLASS(r, loop, EnemyAttack);
  TH_FIELD(r, EnemyAttack, gm);
  TH_FIELD(r, EnemyAttack, enemyType);
  TH_FIELD(r, EnemyAttack, weapon);
  TH_FIELD(r, EnemyAttack, damage);
  TH_FIELD(r, EnemyAttack, shootPos);
  TH_FIELD(r, EnemyAttack, attackDelay);
  TH_FIELD(r, EnemyAttack, attackDelayMax);
  TH_FIELD(r, EnemyAttack, target);
  TH_FIELD(r, EnemyAttack, muzzleFlashFX);
  TH_OP(r, EnemyAttack, AttackPlayer);
  TH_OP(r, EnemyAttack, Shoot);
  TH_OP(r, EnemyAttack, ShootTank);

  TH_SCENE_CLASS(r, loop, Bullet);
  TH_FIELD(r, Bullet, bulletType);
  TH_FIELD(r, Bullet, speed);
  TH_FIELD(r, Bullet, damage);

  TH_SCENE_CLASS(r, loop, EnemyHealth);
  TH_FIELD(r, EnemyHealth, ps);
  TH_FIELD(r, EnemyHealth, gm);
  // Set at the enemy's start as a multiple of the gun's damage at that time, so it has no fixed
  // scale: a boss starts at 70 when the gun deals 10.
  TH_FIELD(r, EnemyHealth, health);
  TH_FIELD(r, EnemyHealth, hat);
  TH_FIELD(r, EnemyHealth, tankParts);
  TH_FIELD(r, EnemyHealth, stunned);
  TH_FIELD(r, EnemyHealth, weapon);
  TH_OP(r, EnemyHealth, SetEnemyHealth);
  // Runs the whole death without testing health: it drops loot, counts the kill and can advance
  // the wave, so calling it by name has all those effects.
  TH_OP(r, EnemyHealth, EnemyDeath);
  TH_OP(r, EnemyHealth, DamagePlusPopup);
  TH_OP(r, EnemyHealth, CoinPlusPopup);
  TH_OP(r, EnemyHealth, ThunderPlusPopup);
  // TakeHit, StunRoutine and Death wait between their steps, so they are registered as routines,
  // unlike the operations around them, which finish in one call.
  TH_ROUTINE(r, EnemyHealth, TakeHit);
  TH_ROUTINE(r, EnemyHealth, StunRoutine);
  TH_ROUTINE(r, EnemyHealth, Death);
  // These three credit the player as soon as they are called, with no drop on the ground; DropLoot
  // calls the first two when its drop lands.
  TH_OP(r, EnemyHealth, GetFighterCoinDropAmount);
  TH_OP(r, EnemyHealth, GetEnemyThunderDropAmount);
  TH_OP(r, EnemyHealth, GetEnemyCoinDropAmount);

  TH_SCENE_CLASS(r, loop, PlayerHealth);
  TH_FIELD(r, PlayerHealth, um);
  TH_FIELD(r, PlayerHealth, uim);
  TH_FIELD(r, PlayerHealth, currentHealth);
  TH_FIELD(r, PlayerHealth, maxHeatlh);
  TH_FIELD(r, PlayerHealth, healthBar);
  TH_FIELD(r, PlayerHealth, perSecondChecker);
  TH_FIELD(r, PlayerHealth, canShowHurtFrame);
  TH_FIELD(r, PlayerHealth, deathDefyChance);
  TH_FIELD(r, PlayerHealth, defensePercent);
  TH_FIELD(r, PlayerHealth, absDefense);
  TH_OP(r, PlayerHealth, TakeDamage);
  TH_OP(r, PlayerHealth, HealthRegenerate);
  TH_OP(r, PlayerHealth, LifeSteal);
  TH_OP(r, PlayerHealth, TakeMedkit);
  TH_ROUTINE(r, PlayerHealth, LastChanceRoutine);
  TH_OP(r, PlayerHealth, RestoreHealth);
  TH_OP(r, PlayerHealth, PlayerDeath);
  TH_OP(r, PlayerHealth, DestroyTower);
}

}  // namespace th
