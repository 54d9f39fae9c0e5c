#include "run/EnemySpawner.h"

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"

namespace th {
namespace {

// Where each kind keeps its count for the wave and its quota per wave.
struct KindSlots {
  int GameManager::*spawned;
  std::vector<int> GameManager::*quota;
};

constexpr KindSlots kSlots[EnemySpawner::kKindCount] = {
    {&GameManager::fighterSpawned, &GameManager::fighterPerWave},
    {&GameManager::tankSpawned, &GameManager::tankPerWave},
    {&GameManager::shotgunSpawned, &GameManager::shotgunPerWave},
    {&GameManager::shieldbearerSpawned, &GameManager::shieldBearerPerWave},
    {&GameManager::sniperSpawned, &GameManager::sniperPerWave},
    {&GameManager::bossSpawned, &GameManager::bossPerWave},
    {&GameManager::fighterSpecialSpawned, &GameManager::fighterSpecialPerWave},
};

// The wave bar shows the fraction of the wave already spawned.
void FillWaveBar(const GameManager& gm) {
  UIManager* ui = UIManager::instance.get();
  if (!ui) return;
  float fraction = gm.enemyPerWave > 0
                       ? static_cast<float>(gm.enemySpawnedThisWave) / static_cast<float>(gm.enemyPerWave)
                       : 0.0f;
  Tweens::Fill(ImageOf(ui->imgWaveBar), fraction, 1.0f);
}

}  // namespace

void EnemySpawner::Awake() { instance = this; }

void EnemySpawner::Start() {
  spawnDelay = spawnDelayMax;
  gm = GameManager::instance;
  if (gm) FillWaveBar(*gm);
}

void EnemySpawner::FixedUpdate() {
  GameManager* g = gm.get();
  if (!g || !g->isGameStart) return;
  spawnDelay += Time().fixedDeltaTime();
  // Once the wave is all out the clock keeps growing, so the next wave's first
  // enemy comes at the first step after the advance.
  if (spawnDelay >= spawnDelayMax && !g->isGameOver && g->enemySpawnedThisWave < g->enemyPerWave) {
    Spawn();
    spawnDelay = 0;
  }
}

bool EnemySpawner::HasRoom(Kind kind) const {
  const GameManager& g = *gm;
  return g.*kSlots[kind].spawned < g.WaveQuota(g.*kSlots[kind].quota, g.waveCount);
}

void EnemySpawner::Spawn() {
  if (!gm) return;
  // Quotas that do not add up to the wave's count (bad data) must not hang the draw.
  bool anyRoom = false;
  for (int k = 0; k < kKindCount; ++k) anyRoom = anyRoom || HasRoom(static_cast<Kind>(k));
  if (!anyRoom) return;
  // Draw a kind with equal chance, again while the drawn kind is full.
  Kind kind;
  do {
    kind = static_cast<Kind>(Rng().Range(0, static_cast<int>(kKindCount)));
  } while (!HasRoom(kind));
  switch (kind) {
    case kFighter: FighterSpawn(); break;
    case kTank: TankSpawn(); break;
    case kShotgun: ShotgunSpawn(); break;
    case kShieldBearer: ShieldBearerSpawn(); break;
    case kSniper: SniperSpawn(); break;
    case kBoss: BossSpawn(); break;
    case kFighterSpecial: FighterSpecialSpawn(); break;
    case kKindCount: break;
  }
}

void EnemySpawner::FighterSpawn() { SpawnKind(kFighter); }
void EnemySpawner::TankSpawn() { SpawnKind(kTank); }
void EnemySpawner::ShotgunSpawn() { SpawnKind(kShotgun); }
void EnemySpawner::ShieldBearerSpawn() { SpawnKind(kShieldBearer); }
void EnemySpawner::SniperSpawn() { SpawnKind(kSniper); }
void EnemySpawner::BossSpawn() { SpawnKind(kBoss); }
void EnemySpawner::FighterSpecialSpawn() { SpawnKind(kFighterSpecial); }

const Template* EnemySpawner::TemplateOf(Kind kind) {
  switch (kind) {
    case kFighter:
      if (fighterTemplates.empty()) return nullptr;
      return fighterTemplates[Rng().Range(0, static_cast<int>(fighterTemplates.size()))];
    case kTank: return tankTemplate;
    case kShotgun: return shotgunTemplate;
    case kShieldBearer: return shieldBearerTemplate;
    case kSniper: return sniperTemplate;
    case kBoss: return bossTemplate;
    case kFighterSpecial: return fighterSpecialTemplate;
    case kKindCount: break;
  }
  return nullptr;
}

void EnemySpawner::SpawnKind(Kind kind) {
  if (!gm || spawnPos.empty()) return;
  int randSpawn = Rng().Range(0, static_cast<int>(spawnPos.size()));
  if (!HasRoom(kind)) return;
  GameObject* point = spawnPos[randSpawn].get();
  const Template* t = TemplateOf(kind);
  // A missing spawn point or template spawns nothing (and counts nothing).
  if (!point || !t) return;
  Vec3 at = point->position();
  if (kind == kBoss) at.y = kBossHeight;
  scene().Instantiate(*t, at);
  gm.get()->*kSlots[kind].spawned += 1;
  GeneralSpawnIncrease();
  if (kind == kBoss) {
    if (UIManager* ui = UIManager::instance.get()) {
      SetShown(ui->panelBoss, true);
      ui->StartRoutine(ui->BossEntry());
    }
  }
  SpawnFX(randSpawn);
}

void EnemySpawner::GeneralSpawnIncrease() {
  GameManager* g = gm.get();
  if (!g) return;
  g->enemySpawnedThisWave += 1;
  FillWaveBar(*g);
  // The last death makes the same test; whichever comes last advances the wave.
  if (g->enemySpawnedThisWave >= g->enemyPerWave && g->enemyKilledThisWave >= g->enemyPerWave) g->WaveIncrease();
}

void EnemySpawner::SpawnFX(int randSpawn) {
  if (!gm || !gm->enemySpawnFX || randSpawn < 0 || randSpawn >= static_cast<int>(spawnPos.size())) return;
  GameObject* point = spawnPos[randSpawn].get();
  if (!point) return;
  GameObject* fx = scene().Instantiate(*gm->enemySpawnFX, point->position());
  scene().Destroy(fx, 1.0);
}

float EnemySpawner::MapSpawnDelay(int mapIndex) { return 2.25f - 0.125f * static_cast<float>(mapIndex); }

void EnemySpawner::ApplySpawnDelaySchedule(int waveCountTemp) {
  if (waveCountTemp < 20) return;  // the map's own delay stays
  if (waveCountTemp < 30) {
    spawnDelayMax = 1.95f;
  } else if (waveCountTemp < 40) {
    spawnDelayMax = 1.8f;
  } else if (waveCountTemp < 50) {
    spawnDelayMax = 1.65f;
  } else if (waveCountTemp < 60) {
    spawnDelayMax = 1.5f;
  } else {
    spawnDelayMax = 1.25f;
  }
}

}  // namespace th
