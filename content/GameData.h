#pragma once

// The game's configuration as read from data/*.json: plain values, no
// behaviour. DataLoader fills and validates it; content/ builds the scene
// "Game" from it. Field names follow the names the managers use.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "cards/CardModifier.h"
#include "upgrades/UpgradeData.h"  // the upgrade asset, shared with the catalogue

namespace th {

// ---------------------------------------------------------------- upgrades

// The three categories, each in index order. What an item does is its effect kind; each kind
// but "none" belongs to one item at most (data/FORMAT.md).
struct UpgradeCatalogueData {
  static constexpr int kMinAtk = 12;
  static constexpr int kMinDef = 16;
  static constexpr int kMinUtil = 10;

  std::vector<UpgradeData> atk;
  std::vector<UpgradeData> def;
  std::vector<UpgradeData> util;
};

// ------------------------------------------------------------------- cards

struct CardData {
  std::string name;
  std::string image;  // sprite name of the card picture
  std::string desc;
  std::string typeStr;  // rarity text of the information panel
  std::vector<CardModifier> modifiers;  // what the card does to the values items feed
};

struct CardCatalogueData {
  static constexpr int kCardCount = 21;
  // Rarity bands by card index: 0..10, 11..15, 16..20.
  static constexpr int kFirstRareCard = 11;
  static constexpr int kFirstLegendCard = 16;

  std::vector<CardData> cards;
  int32_t newCardUnlockCost = 0;  // gems per random new card
};

// ---------------------------------------------------------------- workshop

// One unlock step of a workshop category. Step s reveals the category's next
// hidden group (attack: group s + 3, defence and utility: group s + 2).
struct WorkshopUnlockStep {
  std::string name;           // shown after "解锁" on the offer
  int32_t price = 0;          // thunder
  int32_t announceCount = 0;  // items announced in popups when the step is taken (0..2)
};

struct WorkshopData {
  static constexpr int kAtkSteps = 4;
  static constexpr int kDefSteps = 7;
  static constexpr int kUtilSteps = 4;
  static constexpr int kItemsPerGroup = 2;

  std::vector<WorkshopUnlockStep> atk;
  std::vector<WorkshopUnlockStep> def;
  std::vector<WorkshopUnlockStep> util;
};

// ------------------------------------------------------------------- waves

// Enemies of each kind per wave index. After index 29 the run controller
// goes back to index 20, so indices 20..29 are the endless part of a run.
struct WaveQuotas {
  static constexpr int kWaveCount = 30;

  std::vector<int32_t> fighterPerWave;
  std::vector<int32_t> tankPerWave;
  std::vector<int32_t> shotgunPerWave;
  std::vector<int32_t> shieldBearerPerWave;
  std::vector<int32_t> sniperPerWave;
  std::vector<int32_t> bossPerWave;
  std::vector<int32_t> fighterSpecialPerWave;
  // Percent more of every quota per wave completed beyond the first endlessGrowthAfter (0 and 20
  // when the file has none).
  int32_t endlessGrowthPercent = 0;
  int32_t endlessGrowthAfter = 20;

  // Sum of the seven quotas at a wave index (the wave's enemy count).
  int32_t EnemiesAt(int waveIndex) const;
};

// ------------------------------------------------------ enemies, projectiles

struct ProjectileTemplateData {
  std::string name;
  std::string tag;         // "bullet" (the gun's) or "bulletEnemy"
  int32_t bulletType = 0;  // enemyBullet 0, enemyTankBullet 1
  float speed = 0.0f;      // units per second along its facing
  float radius = 0.0f;     // collider radius
};

struct EnemyTemplateData {
  std::string name;
  int32_t enemyType = 0;  // melee 0, shooter 1, tank 2, shotgun 3, specialMelee 4, boss 5, sniper 6
  float speed = 0.0f;
  float rotationSpeed = 0.0f;
  float damage = 0.0f;          // per melee hit or per projectile
  float attackDelayMax = 0.0f;  // seconds between attacks
  Vec3 colliderSize;
  Vec3 colliderCenter;
  float modelScale = 1.0f;
  // Ranged kinds only (shooter, tank, shotgun, sniper); zero / empty otherwise.
  float shootRangeRadius = 0.0f;  // radius of the "enemyShootRadius" volume
  Vec3 shootPos;                  // muzzle, local to the enemy
  std::string bullet;             // name of its projectile template

  bool IsRanged() const;
};

// The spawner's templates: any number of fighters, one of each other kind.
struct EnemyTemplates {
  std::vector<EnemyTemplateData> fighters;
  EnemyTemplateData fighterSpecial;
  EnemyTemplateData tank;
  EnemyTemplateData shotgun;
  EnemyTemplateData shieldBearer;
  EnemyTemplateData sniper;
  EnemyTemplateData boss;
};

// -------------------------------------------------------------------- maps

struct MapData {
  std::string name;
  int32_t unlockWave = 0;   // waves to complete on the map before it (index × 10)
  std::string groundColor;  // "#rrggbb"
};

// ------------------------------------------------------------------- scene

enum class VolumeShape { sphere, box };

// A trigger volume; its centre is relative to the object that carries it.
struct VolumeData {
  std::string tag;
  VolumeShape shape = VolumeShape::sphere;
  float radius = 0.0f;  // sphere
  Vec3 size;            // box
  Vec3 center;
};

struct TowerValues {
  Vec3 position;  // the tower base; enemies walk to it
  Vec3 colliderSize;
  Vec3 colliderCenter;
};

struct GunValues {
  float rotationSpeed = 0.0f;        // per-second factor of every aiming turn
  float muzzleHeight = 0.0f;         // above the tower base
  std::string bullet;                // projectile template of the gun
  float rangeColliderRadius = 0.0f;  // sphere collider of the range volume
  float rangeBaseScale = 0.0f;       // the volume's scale before range upgrades (+0.13 per level)

  float BaseRange() const { return rangeColliderRadius * rangeBaseScale; }
};

// The tower's defence volumes, each named by its tag.
struct DefenceVolumes {
  VolumeData mine;
  VolumeData orb;
  VolumeData thornfence;
  VolumeData knockbackradius;
  VolumeData shockwaveradius;  // the shockwave circle at scale 1 (+0.13 per level)
  VolumeData playerRadius;
};

struct OrbRingValues {
  static constexpr int kOrbCount = 6;
  float ringRadius = 0.0f;
  float height = 0.0f;
  int32_t count = kOrbCount;
};

// A card's scene object: the volume that lets it act on enemies and how it moves.
struct CardObjectValues {
  VolumeData volume;
  float orbitRadius = 0.0f;  // distance from the tower; 0 = centred on it
  float spinSpeed = 0.0f;    // degrees per second about the vertical axis
};

struct CardObjects {
  CardObjectValues lightningBall;  // card 12
  CardObjectValues deathRay;       // card 16
  CardObjectValues wings;          // card 20
};

struct CameraValues {
  Vec3 rigPosition;      // the pivot the camera circles once a run starts
  Vec3 offset;           // camera position relative to the pivot
  Vec3 autoRotateSpeed;  // degrees per second per axis of the pivot's auto-rotate
};

// Clip names by the sound manager's roles.
struct SoundClips {
  std::string firePistol;
  std::string tankExplosion;
  std::string unlockSkill;
  std::string upgradeSkill;
  std::string gameStart;
  std::string waveStart;
  std::string btnTap;
  std::string btnTapLight;
  std::string coinFlyToStorage;
  std::string towerDestroy;
  std::string rewardSFX;
  std::vector<std::string> catchFishSFX;
  std::vector<std::string> suckMetalSFX;
  std::vector<std::string> suckPlasticSFX;
  // The battle's own sounds: a gun hit and a death per enemy kind (by `EnemyType`; an empty name
  // plays nothing), a critical hit, a new best wave on the game-over panel.
  std::vector<std::string> enemyHitSFX;
  std::vector<std::string> enemyDeathSFX;
  std::string criticalHit;
  std::string newBestWave;
};

// How the simulated advertisement provider behaves.
struct AdServiceSettings {
  double rewardedFillRate = 1.0;  // chance 0..1 that a rewarded request is shown
  double interstitialFillRate = 1.0;
  float rewardedSeconds = 0.0f;  // length of an advertisement, real seconds
  float interstitialSeconds = 0.0f;
  float rewardLockSeconds = 0.0f;  // real seconds after a completion until rewardLock clears
};

struct SceneValues {
  int32_t startingCoins = 0;  // coins at the start of every run
  TowerValues tower;
  GunValues gun;
  DefenceVolumes defenceVolumes;
  VolumeData firstAidKit;  // the tappable kit (tag "health")
  OrbRingValues orbs;
  std::vector<Vec3> spawnPoints;  // index 3 also launches the helicopter
  std::vector<Vec3> firstAidPoints;
  CameraValues camera;
  CardObjects cardObjects;
  SoundClips sounds;
  AdServiceSettings adService;
};

// ------------------------------------------------------------------ all of it

struct GameData {
  UpgradeCatalogueData upgrades;
  CardCatalogueData cards;
  WorkshopData workshop;
  WaveQuotas waves;
  std::vector<ProjectileTemplateData> projectiles;
  EnemyTemplates enemies;
  std::vector<MapData> maps;
  SceneValues scene;

  // The projectile template of that name, or nullptr.
  const ProjectileTemplateData* FindProjectile(const std::string& name) const;
};

}  // namespace th
