#pragma once
// Puts the enemies of the current wave into the scene, one at a time on a
// fixed clock of game time, at random spawn points, choosing the kind at random
// among those whose quota for the wave is not reached yet. Keeps the wave bar
// up to date and hands over to the wave advance when a wave is complete.
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Template.h"

namespace th {

class GameManager;

class EnemySpawner : public Component {
 public:
  static inline Ref<EnemySpawner> instance;

  EnemySpawner() : Component(kFixedStep) {}

  Ref<GameManager> gm;

  // One fighter template is drawn at random for every fighter.
  std::vector<const Template*> fighterTemplates;
  const Template* fighterSpecialTemplate = nullptr;
  const Template* tankTemplate = nullptr;
  const Template* shotgunTemplate = nullptr;
  const Template* sniperTemplate = nullptr;
  const Template* shieldBearerTemplate = nullptr;
  const Template* bossTemplate = nullptr;

  // At least four; point 3 is also where the helicopter starts.
  std::vector<Ref<GameObject>> spawnPos;
  float spawnDelay = 0;     // game seconds since the last spawn
  float spawnDelayMax = 0;  // game seconds between two spawns

  // The boss walks in on the ground whatever the height of its spawn point.
  static constexpr float kBossHeight = -0.8f;

  // The kinds in the order the random choice numbers them.
  enum Kind { kFighter, kTank, kShotgun, kShieldBearer, kSniper, kBoss, kFighterSpecial, kKindCount };

  const char* ClassName() const override { return "EnemySpawner"; }
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // One enemy of a kind that still has room in the wave.
  void Spawn();
  void FighterSpawn();
  void TankSpawn();
  void ShotgunSpawn();
  void ShieldBearerSpawn();
  void SniperSpawn();
  void BossSpawn();
  void FighterSpecialSpawn();
  // Bookkeeping after every spawn: the count, the wave bar, the wave advance.
  void GeneralSpawnIncrease();
  // The spawn effect at a spawn point; it goes after a second of game time.
  void SpawnFX(int randSpawn);

  // The delay a map starts with: 2.25 s on map 0, 0.125 s less per map.
  static float MapSpawnDelay(int mapIndex);
  // Spawns quicken with the waves completed; before wave 20 the map's delay stays.
  void ApplySpawnDelaySchedule(int waveCountTemp);

 private:
  void SpawnKind(Kind kind);
  bool HasRoom(Kind kind) const;
  const Template* TemplateOf(Kind kind);
};

}  // namespace th
