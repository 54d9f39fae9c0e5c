#pragma once
// The run controller: currencies, wave counters and per-wave enemy quotas, the
// per-kind spawn and kill counters, the run statistics, the map choice and map
// records, and the run-wide bonuses derived from upgrade levels and cards. One
// lives for one home-screen visit plus at most one run.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "run/SavedState.h"

namespace th {

class UIManager;

class GameManager : public Component {
 public:
  static inline Ref<GameManager> instance;

  GameManager() : Component(kFixedStep) {}

  // Links and run flags.
  Ref<UIManager> um;
  bool isGameStart = false;
  bool isGameOver = false;
  bool lastChanceUsed = false;
  bool lastChanceUsedAdWatched = false;
  bool surviveIntWatched = false;
  bool mapUnlocked = false;

  // Currencies.
  float coinAmount = 0;
  float thunderAmount = 0;
  int gemAmount = 0;
  float ingameThunderAmount = 0;
  int ingameGemAmount = 0;

  // Derived run bonuses.
  float coinBonus = 0;
  float waveBonus = 0;
  float interestFactor = 0;
  float thunderBonus = 0;
  int waveThunderBonus = 0;
  float freeAtkChance = 0, freeDefChance = 0, freeUtilChance = 0;
  float firstaidChance = 0;
  float firstaidFactor = 0;
  float mineChance = 0;
  float knockbackChance = 0;
  float knockbackDistance = 0;
  int knockbackChecker = 0;
  float shockwaveFrequency = 0;
  float shockwaveTime = 0;
  float waveSkipChance = 9;

  // Wave state.
  int waveCount = 0;
  int waveCountTemp = 0;
  int waveCountHighest = 0;
  int enemyPerWave = 0;
  int enemySpawnedThisWave = 0;
  int enemyKilledThisWave = 0;
  float timeSurvived = 0;
  float timeSurvivedIntAdCheck = 0;

  // Per-wave quotas, indexed by waveCount.
  std::vector<int> fighterPerWave, tankPerWave, shotgunPerWave, shieldBearerPerWave, sniperPerWave,
      bossPerWave, fighterSpecialPerWave;
  // Percent added to every quota per wave completed beyond the first endlessGrowthAfter (WaveQuota).
  int endlessGrowthPercent = 0;
  int endlessGrowthAfter = kWaveIndexLoop;

  // The fourteen per-wave counters, kept together and cleared as one block.
  int fighterSpawned = 0, tankSpawned = 0, shotgunSpawned = 0, shieldbearerSpawned = 0, bossSpawned = 0,
      sniperSpawned = 0, fighterSpecialSpawned = 0;
  int fighterKilled = 0, tankKilled = 0, shotgunKilled = 0, shieldbearerKilled = 0, bossKilled = 0,
      sniperKilled = 0, fighterSpecialKilled = 0;

  // Run statistics, never reset during a run.
  int killFigh = 0, killTank = 0, killShot = 0, killShie = 0, killSnip = 0, killBoss = 0;

  // Orbs and maps.
  int orbCount = 0;
  std::vector<Ref<GameObject>> orbObjects;
  Ref<GameObject> orbParent;
  int currentMapIndex = 0;
  std::vector<Ref<GameObject>> mapObjects;
  std::vector<std::string> mapNames;
  std::vector<int> mapUnlockStatus;
  std::vector<int> mapBestWaves;

  // Scene objects and templates used by the battle.
  Ref<GameObject> player;
  Ref<GameObject> towerBase;
  std::vector<Ref<GameObject>> tower1Parts;
  const Template* coinTemplate = nullptr;          // the coin drop
  const Template* thunderTemplate = nullptr;       // the thunder drop
  const Template* coinPopupTemplate = nullptr;     // the floating coin label
  const Template* thunderPopupTemplate = nullptr;  // the floating thunder label
  const Template* shootSmokeFX = nullptr;
  const Template* bloodFX = nullptr;
  const Template* towerHitsmallFX = nullptr;
  const Template* towerTankBlastFX = nullptr;
  const Template* towerHitBigFX = nullptr;
  const Template* enemySpawnFX = nullptr;
  const Template* mineTemplate = nullptr;
  // The mines on the ground, oldest first. At most kMaxLiveMines lie there at once: a new one
  // takes the oldest's place, so a run nobody taps keeps a bounded scene.
  std::vector<Ref<GameObject>> liveMines;
  static constexpr int kMaxLiveMines = 24;
  const Template* firstAidTemplate = nullptr;
  const Template* helicopterTemplate = nullptr;
  const Template* upgradeFX = nullptr;  // played at the tower on every purchase
  std::string enemydeathMat = "enemyDeath";
  std::vector<Ref<GameObject>> firstAidPos;
  Ref<GameObject> fence;
  Ref<GameObject> knockbackCircle;
  Ref<GameObject> knockbackFX;
  Ref<GameObject> shockwaveCircle;
  Ref<GameObject> shockwaveFX;
  Ref<GameObject> lobbyDemoGun;
  Ref<GameObject> mainGun;

  // Keys.
  std::string thunderAmountKey = SavedState::kThunderAmount;
  std::string gemAmountKey = SavedState::kGemAmount;
  std::string waveCountHighestkey = SavedState::kWaveCountHighest;
  std::string orbCountkey = SavedState::kOrbCount;
  std::string currentMapIndexKey = SavedState::kCurrentMapIndex;
  std::string mapUnlockStatusKey = SavedState::kMapUnlockStatus;
  std::string mapBestWavesKey = SavedState::kMapBestWaves;

  // The card screen sets this so that a gem gain refreshes its unlock button
  // (its CheckGemAvailabilityForNewCard). It must reach the card screen through
  // its instance slot and do nothing when there is none; empty until then.
  static inline std::function<void()> checkGemAvailabilityForNewCard;
  // Told after every change of the thunder balance (the workshop follows it on its buttons).
  std::function<void()> onThunderChanged;

  // Real seconds of un-paused play between two interstitials.
  static constexpr float kInterstitialEvery = 45.0f;
  // Defence unlock steps needed before shockwaves run.
  static constexpr int kShockwaveUnlockSteps = 5;

  const char* ClassName() const override { return "GameManager"; }
  // Its start-up runs before the screen manager's and the workshop's.
  int StartOrder() const override { return -100; }
  void Awake() override;
  void Start() override;
  // The run's clocks: survival time, the interstitial, the death ray, the shockwave.
  void FixedUpdate() override;

  void GetOrbStatus();
  void GetMapBestWaves();
  // Coin, thunder and gem labels: two decimals, K / M / B from a thousand up.
  static std::string KMBMaker(double num);
  // Completion of the interstitial shown after 45 s of play: the game resumes.
  void OnInterDismissed(bool bSuccess);

  // Wave advance: analytics, counters, quotas, bonus and interest, thunder and
  // the side events (kit, helicopter, ankh, capacitor, map unlock, free upgrades).
  void WaveIncrease();
  // The wave notice with its sound and "波次N" text.
  void WaveNotify();

  // Currencies. Takes do not check the balance: every caller checks first.
  void GiveCoin(float amount);
  void TakeCoin(float amount);
  void GiveThunder(float amount);
  void TakeThunder(float amount);
  void GiveGem(int amount);
  void TakeGem(int amount);

  // Chance of a first-aid kit at a first-aid point.
  void SpawnMedkit();
  // Chance of a mine where an enemy died (its object, or its position).
  void SpawnMine(GameObject* pos);
  void SpawnMine(Vec3 pos);
  // Counts a new mine among the live ones, removing the oldest beyond kMaxLiveMines.
  void KeepMine(GameObject* mine);
  // The helicopter crossing the map from spawn point 3.
  void SpawnHelicopter();
  Routine ShockwaveRoutine();
  // The camera swings into battle position at run start.
  void StartCameraTransition();
  void NewMapUIpopup();
  void CheckUnlockNewMap();
  void CheckFreeUpgrade();
  // Fills the game-over labels and saves the best-wave records.
  void GetGameoverStats();
  // The run's thunder and gems on the game-over panel; after the doubling, the doubled
  // amounts the run pays in all.
  void ShowGameoverRewards(float thunder, int gems);
  void CheckIfHighestWaveReached();
  // Whether the run has gone further than the saved best of its map (until the scene reloads,
  // the records in memory are the ones the run started with).
  bool BeatsMapRecord() const;

  // Survival time as hours:minutes:seconds without leading zeros (125.5 s: "0:2:5").
  static std::string SurvivalTimeText(float seconds);
  // Sum of the seven quotas at a wave index, grown as WaveQuota grows each.
  int QuotaTotal(int wave) const;
  // How many enemies of one kind the wave at this index holds: the quota, and once the run has
  // completed endlessGrowthAfter waves, endlessGrowthPercent more of it for every further wave
  // completed, so that the endless waves grow harder lap after lap instead of coming round the same.
  int WaveQuota(const std::vector<int>& perWave, int wave) const;
  int mapCount() const { return static_cast<int>(mapObjects.size()); }

  // A wave index of 30 or more goes back to 20: the quota arrays are played
  // 0..29, then 20..29 over and over.
  static constexpr int kWaveIndexEnd = 30;
  static constexpr int kWaveIndexLoop = 20;
  // The most enemies of one kind a wave holds, grown or not (the bound of the data files too).
  static constexpr int kMaxQuota = 10'000;

 private:
  void ComputeDerivedBonuses();
  void ApplyEquippedCards();
  void RequestSurvivalInterstitial();
  void ClearWaveCounters();
  void UnlockMap(int index);
  bool MapLocked(int index) const;
  void RefreshThunderLabels();
  void RefreshCoinLabel();
};

}  // namespace th
