// Every operation the game's design names, by class, is registered: scripts, tests and bug
// reports can call each one by its name. The list holds names only; what each does is tested
// where it is built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "platform/FieldRegistry.h"
#include "platform/GameLoop.h"

namespace th {
namespace {

// One row per class. The class has to go with the names because some occur in two classes:
// WaveNotify is in both GameManager and UIManager, and OpenAtk is in both upgrade panels. A flat
// list of names could not show that one of the two had been dropped.
struct ClassOperations {
  const char* className;
  // These point at string literals, which live as long as the program, so the table owns no text
  // and nothing has to be freed.
  std::vector<const char*> operations;
};

// Kept in class order, then name order.
const ClassOperations kOperations[] = {
    {"AnalyticsService", {"LevelFinish", "LevelStart", "PaymentSucceed", "RateUs", "Report", "SkinUnlock", "Technical", "VideoAdsAvailable", "VideoAdsStarted", "VideoAdsWatched"}},
    {"CardManager", {"AnkhShieldRoutine", "CapacitorOff", "CapacitorOn", "DeathRayRoutine", "GetCardActiveStatus", "GetCardStatus", "StartCapacitorAfterDelay"}},
    {"CardPanel", {"BtnCrossCardInfo", "CheckGemAvailabilityForNewCard", "CreateNewUnlockableSlot", "EquipCard", "EquipEffects", "GetActiveSlot", "GetCollectionItems", "GetRandomCard", "NewSlotCost", "OnFinishAdUnlockCard", "UnequipCard", "UnlockCard", "UnlockNewCard", "UnlockNewSlot"}},
    {"ClosePanel", {"DestroyPanel"}},
    {"CollectionSlot", {"OnLongPress"}},
    {"EnemyAttack", {"AttackPlayer", "Shoot", "ShootTank"}},
    {"EnemyHealth", {"CoinPlusPopup", "DamagePlusPopup", "Death", "EnemyDeath", "GetEnemyCoinDropAmount", "GetEnemyThunderDropAmount", "GetFighterCoinDropAmount", "SetEnemyHealth", "StunRoutine", "TakeHit", "ThunderPlusPopup"}},
    {"EnemyMove", {"CheckNearestEnemy", "Move"}},
    {"EnemySpawner", {"BossSpawn", "FighterSpawn", "FighterSpecialSpawn", "GeneralSpawnIncrease", "ShieldBearerSpawn", "ShotgunSpawn", "SniperSpawn", "Spawn", "SpawnFX", "TankSpawn"}},
    {"GameManager", {"CheckFreeUpgrade", "CheckIfHighestWaveReached", "CheckUnlockNewMap", "GetGameoverStats", "GetMapBestWaves", "GetOrbStatus", "GiveCoin", "GiveGem", "GiveThunder", "KMBMaker", "NewMapUIpopup", "OnInterDismissed", "ShockwaveRoutine", "SpawnHelicopter", "SpawnMedkit", "SpawnMine", "StartCameraTransition", "TakeCoin", "TakeGem", "TakeThunder", "WaveIncrease", "WaveNotify"}},
    {"MarketPanel", {"GiveAdGift", "GiveFreeGift", "OnFinishAdsGiftReward"}},
    {"PlayerHealth", {"DestroyTower", "HealthRegenerate", "LastChanceRoutine", "LifeSteal", "PlayerDeath", "RestoreHealth", "TakeDamage", "TakeMedkit"}},
    {"PlayerShoot", {"BounceshotCheck", "MultishotCheck", "MultishotOff", "RapidFireCheck", "RapidFireOff", "Shoot"}},
    {"ScrollTexture", {"scroll"}},
    {"SoundManager", {"PlayRandomCatchSFX", "PlayRandomSuckMetalSFX", "PlayRandomSuckPlasticSFX", "PlaySFX"}},
    {"TutorialManager", {"HidePrevTut", "ShowNextTut"}},
    {"UIManager", {"AdnotLoadedPopup", "BossDefeated", "BossDefeatedOff", "BossEntry", "BtnCloseSettings", "BtnCloseSettingsIG", "BtnEarn2X", "BtnEndBattle", "BtnHapticHome", "BtnHapticIG", "BtnLastChanceCallback", "BtnLeftMap", "BtnNext", "BtnOpenCards", "BtnOpenHome", "BtnOpenSettings", "BtnOpenSettingsIG", "BtnOpenShop", "BtnOpenWorkshop", "BtnPause", "BtnRightMap", "BtnSoundHome", "BtnSoundIG", "BtnStartGame", "BtnTimeDown", "BtnTimeUp", "CheckHapticIG", "CheckSoundIG", "Cloud", "GetCurrentMapStats", "GetMapStat", "GetPlayerEnemyStats", "GetWaveCounterStat", "HurtPanel", "NewMapUnlockPopup", "OnFinishAds2XReward", "OnFinishAds2ndChance", "OpenBtnNext", "OpenGameover", "PanelBossOff", "StartPanelAnimation", "WaveNotify", "WorkshopNotificationCheck"}},
    {"UpgradeManager", {"GetAtkData", "GetDefData", "GetUnlockStatus", "GetUpgradeLevel", "GetUtilData"}},
    {"UpgradePanelUI", {"GetUpgradeCostStatus", "GetUpgradeStats", "GetUpgradeUnlockStatus", "OnFinishAdUpgradeAtkSkill", "OnFinishAdUpgradeDefSkill", "OnFinishAdUpgradeUtilSkill", "OpenAtk", "OpenDef", "OpenUtil", "UpgradeAtk", "UpgradeAttack", "UpgradeDef", "UpgradeDefense", "UpgradeUtil"}},
    {"UpgradeSlot", {"Holding", "OnLongPress"}},
    {"UpgradeWorkshopPanel", {"CheckThunderAvailabilityForNewAtkSkill", "CheckThunderAvailabilityForNewDefSkill", "CheckThunderAvailabilityForNewUtilSkill", "DissolveRoutine", "GetUpgradeCostStatus", "GetUpgradeStats", "GetUpgradeUnlockStatus", "OnFinishAdUnlockNewAtkSkills", "OnFinishAdUnlockNewDefSkills", "OnFinishAdUnlockNewUtilSkills", "OpenAtk", "OpenDef", "OpenUtil", "UnlockAtk", "UnlockDef", "UnlockNewAtkUpgrade", "UnlockNewDefUpgrade", "UnlockNewUtilUpgrade", "UnlockUtil", "UpgradeAttack", "UpgradeDefense", "UpgradeUtil"}},
};

// The check runs one way only: a name in the table that is not registered fails, while a
// registered operation that the table lacks goes unnoticed. Renaming or removing an operation
// therefore means changing its row, and a new one is guarded only after it has been added here.
TEST(OperationNamesTest, EveryNamedOperationIsRegisteredUnderItsClass) {
  GameLoop loop;
  // Declared after the loop and so destroyed before it, which keeps the loop alive for as long as
  // the registry that was filled with it.
  FieldRegistry registry;
  // No scene is registered or loaded here, so the lookups below have to be answered from the
  // registration alone, without any object of the class existing.
  RegisterGameFields(registry, loop);
  for (const ClassOperations& c : kOperations) {
    // A missing class ends the test at once, because each of its operations would fail as well.
    // Rows further down are then not checked in that run, so after putting a class back, run the
    // test again.
    ASSERT_TRUE(registry.HasClass(c.className)) << c.className;
    for (const char* op : c.operations) {
      // Carries on after a failure, so one run lists all the missing operations of the classes it
      // reaches. The message joins class and name, for example GameManager.GiveCoin.
      EXPECT_TRUE(registry.HasOperation(c.className, op)) << c.className << "." << op;
    }
  }
}

}  // namespace
}  // namespace th
