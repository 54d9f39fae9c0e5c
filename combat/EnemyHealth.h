#pragma once
// An enemy's hit points and its end. Hit points are a multiple of the gun's
// damage when the enemy appears, so every kind falls to a fixed number of plain
// hits. Takes the gun's projectiles with their critical hits and card bonuses,
// shows the damage numbers, and on death retargets the gun, releases the body
// and the weapon, drops coins or thunder (credited when the drop lands), counts
// the kill and advances the wave after its last enemy.
#include <vector>

#include "combat/EnemyType.h"
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace th {

class PlayerShoot;
class GameManager;
class EnemyAttack;
class EnemyMove;

class EnemyHealth final : public Component {
 public:
  Ref<PlayerShoot> ps;
  Ref<GameManager> gm;
  float health = 0;
  Ref<GameObject> hat;
  std::vector<Ref<GameObject>> tankParts;
  bool stunned = false;
  Ref<GameObject> weapon;

  const char* ClassName() const override { return "EnemyHealth"; }
  void Start() override;
  void OnTriggerEnter(Collider* other) override;

  void SetEnemyHealth();
  void EnemyDeath();
  Routine TakeHit();
  Routine StunRoutine();
  Routine Death();
  void DamagePlusPopup(float damageCount, bool crit);
  void CoinPlusPopup(float amount);
  void ThunderPlusPopup(float amount);
  void GetFighterCoinDropAmount();
  void GetEnemyThunderDropAmount();
  void GetEnemyCoinDropAmount();

  // This enemy's kind (from its attack component).
  EnemyType kind() const;

  // Plain gun hits each kind takes to fall.
  static int HitsToKill(EnemyType kind);
  // Multiplier of the melee coin drop by waves completed in the run.
  static float WaveCoinFactor(int waveCountTemp);
  // Multiplier of thunderBonus in each kind's thunder drop.
  static float ThunderDropFactor(EnemyType kind);

 private:
  void TakeGunHit(GameObject* projectile);
  void DealGunDamage();
  void ReleaseFromGun();
  void DropLoot();
  void DropWeapon();
  void CountKill();
  // Coin drops grow with the coin cards (card 9, then card 5).
  static float WithCardCoinFactors(float amount);
  void CreditCoins(float amount);
  void FloatingAmount(const Template* popupTemplate, float amount, float textAlpha);

  Ref<EnemyAttack> attack_;
  Ref<EnemyMove> move_;
};

}  // namespace th
