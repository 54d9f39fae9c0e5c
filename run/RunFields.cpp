// The run controller's and the spawner's fields and operations, by name.
#include "run/RunFields.h"

#include "platform/FieldRegistry.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "run/SavedState.h"
#include "screens/UIManager.h"

namespace th {

// Hands a FieldRegistry the names by which scripts and replayed logs reach GameManager and
// EnemySpawner. Each class is opened with TH_CLASS, then its data members are listed, then its
// operations. A field listed with two bounds is clamped to them on a write, while one listed
// without bounds gets no range here. The two classes meet in the wave state: the spawner's
// operations raise the spawned counters toward the per-wave quotas, and WaveIncrease clears those
// counters for the next wave. Registration reads and changes no game state itself.
void RegisterRunFields(FieldRegistry& r, GameLoop& loop) {
  // Balances, counters, records and indices hold the ranges the game reads them into from the
  // save; a script or a replayed log that writes beyond them gets the nearest end.
  TH_CLASS(r, GameManager);
  // The fixed step's clocks and spawning run while isGameStart is true and isGameOver is false, so
  // setting either flag starts or freezes the run.
  TH_FIELD(r, GameManager, isGameStart);
  TH_FIELD(r, GameManager, isGameOver);
  TH_FIELD(r, GameManager, lastChanceUsed);
  TH_FIELD(r, GameManager, lastChanceUsedAdWatched);
  // True while the interstitial is on screen; it drops back to false when the advertisement ends.
  TH_FIELD(r, GameManager, surviveIntWatched);
  TH_FIELD(r, GameManager, mapUnlocked);
  TH_FIELD_IN(r, GameManager, coinAmount, 0.0f, SavedState::kCurrencyCeiling);
  TH_FIELD_IN(r, GameManager, thunderAmount, 0.0f, SavedState::kCurrencyCeiling);
  // Two billion is still below the int limit of 2,147,483,647.
  TH_FIELD_IN(r, GameManager, gemAmount, 0, SavedState::kMaxGems);
  TH_FIELD_IN(r, GameManager, ingameThunderAmount, 0.0f, SavedState::kCurrencyCeiling);
  TH_FIELD_IN(r, GameManager, ingameGemAmount, 0, SavedState::kMaxGems);
  TH_FIELD(r, GameManager, coinBonus);
  TH_FIELD(r, GameManager, waveBonus);
  // A percentage: 5 pays 5% of the coins held before the wave bonus is added.
  TH_FIELD(r, GameManager, interestFactor);
  TH_FIELD(r, GameManager, thunderBonus);
  TH_FIELD(r, GameManager, waveThunderBonus);
  // The three free-upgrade chances are compared with a roll that can be 0, so a chance of 0 still
  // grants an upgrade now and then. firstaidChance differs: at 0 it places nothing.
  TH_FIELD(r, GameManager, freeAtkChance);
  TH_FIELD(r, GameManager, freeDefChance);
  TH_FIELD(r, GameManager, freeUtilChance);
  TH_FIELD(r, GameManager, firstaidChance);
  TH_FIELD(r, GameManager, firstaidFactor);
  TH_FIELD(r, GameManager, mineChance);
  TH_FIELD(r, GameManager, knockbackChance);
  TH_FIELD(r, GameManager, knockbackDistance);
  TH_FIELD(r, GameManager, knockbackChecker);
  // Despite the name this is a period in game seconds, so a larger value means fewer shockwaves;
  // shockwaveTime is the clock that climbs to it.
  TH_FIELD(r, GameManager, shockwaveFrequency);
  TH_FIELD(r, GameManager, shockwaveTime);
  TH_FIELD(r, GameManager, waveSkipChance);
  // waveCount picks the wave's row in the quota lists and must stay inside them, hence the tighter
  // bound. waveCountTemp is the number of waves completed and keeps rising after waveCount wraps.
  TH_FIELD_IN(r, GameManager, waveCount, 0, GameManager::kWaveIndexEnd - 1);
  TH_FIELD_IN(r, GameManager, waveCountTemp, 0, SavedState::kMaxWave);
  TH_FIELD_IN(r, GameManager, waveCountHighest, 0, SavedState::kMaxWave);
  TH_FIELD_IN(r, GameManager, enemyPerWave, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, enemySpawnedThisWave, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, enemyKilledThisWave, 0, SavedState::kMaxCount);
  TH_FIELD(r, GameManager, timeSurvived);
  TH_FIELD(r, GameManager, timeSurvivedIntAdCheck);
  // The per-wave quotas are lists with one entry per wave index, so the bounds describe an entry's
  // count and not the list's length.
  TH_FIELD_IN(r, GameManager, fighterPerWave, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, tankPerWave, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, shotgunPerWave, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, shieldBearerPerWave, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, sniperPerWave, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, bossPerWave, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, fighterSpecialPerWave, 0, SavedState::kMaxCount);
  // WaveIncrease zeroes the spawned and killed counters of each kind, unlike the kill statistics
  // further down, which last the whole run.
  TH_FIELD_IN(r, GameManager, fighterSpawned, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, tankSpawned, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, shotgunSpawned, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, shieldbearerSpawned, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, bossSpawned, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, sniperSpawned, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, fighterSpecialSpawned, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, fighterKilled, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, tankKilled, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, shotgunKilled, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, shieldbearerKilled, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, bossKilled, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, sniperKilled, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, fighterSpecialKilled, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, killFigh, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, killTank, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, killShot, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, killShie, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, killSnip, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, killBoss, 0, SavedState::kMaxCount);
  TH_FIELD_IN(r, GameManager, orbCount, 0, SavedState::kMaxOrbs);
  TH_FIELD(r, GameManager, orbObjects);
  TH_FIELD(r, GameManager, orbParent);
  TH_FIELD(r, GameManager, currentMapIndex);
  TH_FIELD(r, GameManager, mapObjects);
  TH_FIELD(r, GameManager, mapNames);
  TH_FIELD(r, GameManager, mapUnlockStatus);
  TH_FIELD_IN(r, GameManager, mapBestWaves, 0, SavedState::kMaxWave);
  TH_FIELD(r, GameManager, player);
  TH_FIELD(r, GameManager, towerBase);
  TH_FIELD(r, GameManager, tower1Parts);
  TH_FIELD(r, GameManager, firstAidPos);
  TH_FIELD(r, GameManager, fence);
  TH_FIELD(r, GameManager, knockbackCircle);
  TH_FIELD(r, GameManager, knockbackFX);
  TH_FIELD(r, GameManager, shockwaveCircle);
  TH_FIELD(r, GameManager, shockwaveFX);
  TH_FIELD(r, GameManager, lobbyDemoGun);
  TH_FIELD(r, GameManager, mainGun);
  // These hold the strings used as save keys, which need not match the field's own name: the saved
  // thunder key is all lower case.
  TH_FIELD(r, GameManager, thunderAmountKey);
  TH_FIELD(r, GameManager, gemAmountKey);
  TH_FIELD(r, GameManager, waveCountHighestkey);
  TH_FIELD(r, GameManager, orbCountkey);
  TH_FIELD(r, GameManager, currentMapIndexKey);
  TH_FIELD(r, GameManager, mapUnlockStatusKey);
  TH_FIELD(r, GameManager, mapBestWavesKey);
  TH_OP(r, GameManager, GetOrbStatus);
  TH_FIELD(r, GameManager, um);
  TH_OP(r, GameManager, GetMapBestWaves);
  TH_OP(r, GameManager, OnInterDismissed);
  // Advances at once without asking whether the wave's enemies are dead, and pays the wave bonus
  // and interest as it does so.
  TH_OP(r, GameManager, WaveIncrease);
  TH_OP(r, GameManager, WaveNotify);
  // SpawnMine at an object's place (the dying enemy, as the game calls it).
  r.AddOperation<GameManager>("SpawnMine", static_cast<void (GameManager::*)(GameObject*)>(&GameManager::SpawnMine));
  TH_ROUTINE(r, GameManager, ShockwaveRoutine);
  TH_STATIC_OP(r, GameManager, KMBMaker);
  // The currency operations also refresh the labels, and for thunder and gems write the save.
  TH_OP(r, GameManager, GiveCoin);
  TH_OP(r, GameManager, TakeCoin);
  TH_OP(r, GameManager, GiveThunder);
  TH_OP(r, GameManager, TakeThunder);
  TH_OP(r, GameManager, GiveGem);
  TH_OP(r, GameManager, TakeGem);
  TH_OP(r, GameManager, SpawnMedkit);
  TH_OP(r, GameManager, SpawnHelicopter);
  TH_OP(r, GameManager, StartCameraTransition);
  TH_OP(r, GameManager, NewMapUIpopup);
  // Judges by waveCountTemp and the current map, and unlocks at most one map per run.
  TH_OP(r, GameManager, CheckUnlockNewMap);
  TH_OP(r, GameManager, CheckFreeUpgrade);
  // Besides filling the game-over labels, this saves the wave records when they are beaten.
  TH_OP(r, GameManager, GetGameoverStats);
  TH_OP(r, GameManager, CheckIfHighestWaveReached);

  TH_CLASS(r, EnemySpawner);
  TH_FIELD(r, EnemySpawner, gm);
  TH_FIELD(r, EnemySpawner, spawnPos);
  // spawnDelay is the clock counting up and spawnDelayMax the wait it must reach. A clock at 2.25
  // with a wait of 3.0 needs 38 steps of 0.02 s.
  TH_FIELD(r, EnemySpawner, spawnDelay);
  TH_FIELD(r, EnemySpawner, spawnDelayMax);
  TH_OP(r, EnemySpawner, Spawn);
  // The operations for a single kind respect that kind's quota: BossSpawn, for one, does nothing
  // once the wave's bosses are out.
  TH_OP(r, EnemySpawner, FighterSpawn);
  TH_OP(r, EnemySpawner, TankSpawn);
  TH_OP(r, EnemySpawner, ShotgunSpawn);
  TH_OP(r, EnemySpawner, ShieldBearerSpawn);
  TH_OP(r, EnemySpawner, SniperSpawn);
  TH_OP(r, EnemySpawner, BossSpawn);
  TH_OP(r, EnemySpawner, FighterSpecialSpawn);
  TH_OP(r, EnemySpawner, GeneralSpawnIncrease);
  TH_OP(r, EnemySpawner, SpawnFX);
  (void)loop;
}

}  // namespace th
