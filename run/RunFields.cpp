// The run controller's and the spawner's fields and operations, by name.
#include "app/GameRegistry.h"
#include "platform/FieldRegistry.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"

namespace th {

// Fills the registry with two classes in one straight pass, GameManager first and EnemySpawner
// second, so that other code can reach their members by name. Each class is registered before its
// own members, and each macro receives the bare member identifier, so an entry has to be renamed
// together with its member. Fields, operations, routines and static operations go through
// different macros because they are read or called in different ways. A new member of either class
// stays out of this table until it gets a line here.
void RegisterRunFields(FieldRegistry& r, GameLoop& loop) {
  TH_CLASS(r, GameManager);
  TH_FIELD(r, GameManager, isGameStart);
  TH_FIELD(r, GameManager, isGameOver);
  TH_FIELD(r, GameManager, lastChanceUsed);
  TH_FIELD(r, GameManager, lastChanceUsedAdWatched);
  TH_FIELD(r, GameManager, surviveIntWatched);
  TH_FIELD(r, GameManager, mapUnlocked);
  TH_FIELD(r, GameManager, coinAmount);
  TH_FIELD(r, GameManager, thunderAmount);
  TH_FIELD(r, GameManager, gemAmount);
  // The run's own tally, kept apart from the saved balance and taken before the card bonus: a gift
  // of 10 with card 6 equipped adds 11.5 to thunderAmount but 10 here.
  TH_FIELD(r, GameManager, ingameThunderAmount);
  TH_FIELD(r, GameManager, ingameGemAmount);
  TH_FIELD(r, GameManager, coinBonus);
  TH_FIELD(r, GameManager, waveBonus);
  TH_FIELD(r, GameManager, interestFactor);
  TH_FIELD(r, GameManager, thunderBonus);
  TH_FIELD(r, GameManager, waveThunderBonus);
  TH_FIELD(r, GameManager, freeAtkChance);
  TH_FIELD(r, GameManager, freeDefChance);
  TH_FIELD(r, GameManager, freeUtilChance);
  TH_FIELD(r, GameManager, firstaidChance);
  TH_FIELD(r, GameManager, firstaidFactor);
  TH_FIELD(r, GameManager, mineChance);
  TH_FIELD(r, GameManager, knockbackChance);
  TH_FIELD(r, GameManager, knockbackDistance);
  TH_FIELD(r, GameManager, knockbackChecker);
  TH_FIELD(r, GameManager, shockwaveFrequency);
  TH_FIELD(r, GameManager, shockwaveTime);
  TH_FIELD(r, GameManager, waveSkipChance);
  // An index into the quota arrays, which goes back to 20 on reaching 30. waveCountTemp beside it
  // keeps counting, so after index 29 the pair reads 20 and 30. Code that wants the number of
  // waves completed must read waveCountTemp.
  TH_FIELD(r, GameManager, waveCount);
  TH_FIELD(r, GameManager, waveCountTemp);
  TH_FIELD(r, GameManager, waveCountHighest);
  TH_FIELD(r, GameManager, enemyPerWave);
  TH_FIELD(r, GameManager, enemySpawnedThisWave);
  TH_FIELD(r, GameManager, enemyKilledThisWave);
  TH_FIELD(r, GameManager, timeSurvived);
  // Runs on real seconds whatever the game speed and stands still in a pause, then goes back to 0
  // when the interstitial is due.
  TH_FIELD(r, GameManager, timeSurvivedIntAdCheck);
  TH_FIELD(r, GameManager, fighterPerWave);
  TH_FIELD(r, GameManager, tankPerWave);
  TH_FIELD(r, GameManager, shotgunPerWave);
  TH_FIELD(r, GameManager, shieldBearerPerWave);
  TH_FIELD(r, GameManager, sniperPerWave);
  TH_FIELD(r, GameManager, bossPerWave);
  TH_FIELD(r, GameManager, fighterSpecialPerWave);
  // The spelling differs between the groups: the quota is shieldBearerPerWave, while the counters
  // are shieldbearerSpawned and shieldbearerKilled. A lookup by name has to use each form as it
  // stands.
  TH_FIELD(r, GameManager, fighterSpawned);
  TH_FIELD(r, GameManager, tankSpawned);
  TH_FIELD(r, GameManager, shotgunSpawned);
  TH_FIELD(r, GameManager, shieldbearerSpawned);
  TH_FIELD(r, GameManager, bossSpawned);
  TH_FIELD(r, GameManager, sniperSpawned);
  TH_FIELD(r, GameManager, fighterSpecialSpawned);
  TH_FIELD(r, GameManager, fighterKilled);
  TH_FIELD(r, GameManager, tankKilled);
  TH_FIELD(r, GameManager, shotgunKilled);
  TH_FIELD(r, GameManager, shieldbearerKilled);
  TH_FIELD(r, GameManager, bossKilled);
  TH_FIELD(r, GameManager, sniperKilled);
  TH_FIELD(r, GameManager, fighterSpecialKilled);
  // These outlive the wave advance, which clears the Spawned and Killed counters above. There are
  // six of them for seven kinds: fighterSpecial has a per-wave counter but no run statistic of its
  // own.
  TH_FIELD(r, GameManager, killFigh);
  TH_FIELD(r, GameManager, killTank);
  TH_FIELD(r, GameManager, killShot);
  TH_FIELD(r, GameManager, killShie);
  TH_FIELD(r, GameManager, killSnip);
  TH_FIELD(r, GameManager, killBoss);
  TH_FIELD(r, GameManager, orbCount);
  TH_FIELD(r, GameManager, orbObjects);
  TH_FIELD(r, GameManager, orbParent);
  TH_FIELD(r, GameManager, currentMapIndex);
  TH_FIELD(r, GameManager, mapObjects);
  TH_FIELD(r, GameManager, mapNames);
  TH_FIELD(r, GameManager, mapUnlockStatus);
  TH_FIELD(r, GameManager, mapBestWaves);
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
  // These entries expose the save keys themselves, not the values stored under them. Changing one
  // at run time makes the manager read or write another saved entry.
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
  TH_OP(r, GameManager, WaveIncrease);
  TH_OP(r, GameManager, WaveNotify);
  // SpawnMine at an object's place (the dying enemy, as the game calls it).
  r.AddOperation<GameManager>("SpawnMine", static_cast<void (GameManager::*)(GameObject*)>(&GameManager::SpawnMine));
  // Registered as a routine because it returns a Routine that has to be run over several steps,
  // unlike the plain operations around it.
  TH_ROUTINE(r, GameManager, ShockwaveRoutine);
  // KMBMaker is static and needs no manager instance, hence the separate macro.
  TH_STATIC_OP(r, GameManager, KMBMaker);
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
  TH_OP(r, GameManager, CheckUnlockNewMap);
  TH_OP(r, GameManager, CheckFreeUpgrade);
  TH_OP(r, GameManager, GetGameoverStats);
  TH_OP(r, GameManager, CheckIfHighestWaveReached);

  TH_CLASS(r, EnemySpawner);
  TH_FIELD(r, EnemySpawner, gm);
  TH_FIELD(r, EnemySpawner, spawnPos);
  // spawnDelay is the clock that counts up and spawnDelayMax the delay it has to reach. Setting
  // the second leaves the time already counted in the first untouched.
  TH_FIELD(r, EnemySpawner, spawnDelay);
  TH_FIELD(r, EnemySpawner, spawnDelayMax);
  TH_OP(r, EnemySpawner, Spawn);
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
