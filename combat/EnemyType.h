#pragma once
// The kinds of enemy and of enemy projectile. The numbers are part of the data
// files and of the scenario interface, so they never change.
namespace th {

enum class EnemyType : int {
  melee = 0,
  shooter = 1,  // the shield bearer
  tank = 2,
  shotgun = 3,
  specialMelee = 4,  // the special fighter
  boss = 5,
  sniper = 6,
};

enum class BulletType : int {
  enemyBullet = 0,
  enemyTankBullet = 1,
};

// Kinds that walk up to the tower and strike it; the others shoot from range.
inline bool IsMeleeKind(EnemyType t) {
  return t == EnemyType::melee || t == EnemyType::specialMelee || t == EnemyType::boss;
}

}  // namespace th
