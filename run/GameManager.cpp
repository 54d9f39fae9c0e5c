/*
 * Drives one run from the home screen to the game-over panel. Start loads the saved balances and
 * records, applies upgrades and cards and shows the chosen map; FixedUpdate then advances the
 * clocks while the run is on. WaveIncrease is the hub: it moves two counters, waveCount as an
 * index into the quota arrays and waveCountTemp as the count of waves passed, and quotas, payouts,
 * labels and side events follow from them in that order. Thunder and gem changes are written to
 * the store at once, while coins live only in memory. The best-wave records are written only when
 * the game-over figures are gathered.
 */
#include "run/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "cards/CardManager.h"
#include "platform/AutoRotate.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/SaturatingMath.h"
#include "platform/Scene.h"
#include "platform/StoredRange.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "run/EnemySpawner.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeEffects.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeNumberFormat.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {
namespace {
// An index outside the list reads as 0, so a kind whose quota list is shorter than the wave index
// has no enemies in that wave.
int At(const std::vector<int>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : 0; }

// Analytics name a wave "Level" followed by its number from 1.
std::string LevelName(int waveCount) { return "Level" + std::to_string(waveCount + 1); }

// Callers pass waveCountTemp, which keeps climbing, so the player sees wave 31 after wave 30,
// while LevelName gets the looping waveCount and reports "Level21" again.
std::string WaveLabel(int waveCountTemp) { return "波次" + std::to_string(waveCountTemp + 1); }

// Sent with the request and again with the analytics event, so both carry the same name. The
// waiting time does not come from this text but from kInterstitialEvery.
constexpr const char* kInterstitialPlacement = "inter_after_30seconds";
}  // namespace

// The array is read at the wave index, but the growth depends on waveCountTemp, so waveCountTemp
// must be current before this is called.
int GameManager::WaveQuota(const std::vector<int>& perWave, int wave) const {
  // A quota set from outside may be far above the ceiling: bounded first, the growth below stays
  // well inside 64 bits for any wave count.
  const int64_t quota = std::min(At(perWave, wave), kMaxQuota);
  // Zero until more than endlessGrowthAfter waves are passed. With a quota of 10, 5 percent and a
  // start at 20, wave count 24 gives 4 past waves and 10 + 10 * 5 * 4 / 100 = 12. The division
  // drops fractions, so small quotas grow in jumps, and a quota of 0 stays 0.
  const int64_t past = std::max(0, waveCountTemp - endlessGrowthAfter);
  const int64_t grown = quota + quota * endlessGrowthPercent * past / 100;
  return static_cast<int>(std::min<int64_t>(grown, kMaxQuota));
}

// Each kind is bounded and rounded on its own before the sum, so the total matches what the kinds
// allow one by one. Seven kinds of at most 10,000 each stay far inside an int.
int GameManager::QuotaTotal(int wave) const {
  return WaveQuota(fighterPerWave, wave) + WaveQuota(tankPerWave, wave) + WaveQuota(shotgunPerWave, wave) +
         WaveQuota(shieldBearerPerWave, wave) + WaveQuota(sniperPerWave, wave) + WaveQuota(bossPerWave, wave) +
         WaveQuota(fighterSpecialPerWave, wave);
}

void GameManager::Awake() {
  Time().screenNeverSleeps = true;
  instance = this;
  // Both wave counters are still at their starting values here; this gives the first wave its
  // total, and WaveIncrease does so for the later ones.
  enemyPerWave = QuotaTotal(waveCount);
  waveCountHighest = ReadStoredInt(Save(), waveCountHighestkey, 0, 0, SavedState::kMaxWave);
}

void GameManager::Start() {
  Time().targetFrameRate = 60;
  if (Camera* cam = scene().mainCamera()) {
    cam->fieldOfView = 10;
    cam->gameObject()->SetEulerAngles({39, 0, 0});
  }
  thunderAmount = ReadStoredFloat(Save(), thunderAmountKey, SavedState::kThunderOnFreshInstall, 0.0f,
                                  SavedState::kCurrencyCeiling);
  gemAmount = ReadStoredInt(Save(), gemAmountKey, SavedState::kGemsOnFreshInstall, 0, SavedState::kMaxGems);
  // Taken once and possibly empty, so the methods below test um before using it.
  um = UIManager::instance;
  WaveNotify();
  ComputeDerivedBonuses();
  GetOrbStatus();
  ApplyEquippedCards();
  // A stored map index beyond the maps can only come from a damaged store.
  currentMapIndex = Save().GetInt(currentMapIndexKey, 0);
  // The inner max keeps the upper bound from falling to -1 when there are no maps; std::clamp
  // needs a lower bound that is not above the upper one.
  currentMapIndex = std::clamp(currentMapIndex, 0, std::max(0, mapCount() - 1));
  if (um) um->mapViewIndex = currentMapIndex;
  for (int i = 0; i < mapCount(); ++i) {
    if (mapObjects[i]) mapObjects[i]->SetActive(i == currentMapIndex);
  }
  // One status per map; the map chooser reads the saved values into it.
  if (static_cast<int>(mapUnlockStatus.size()) < mapCount()) mapUnlockStatus.resize(mapCount(), 0);
  // Needs the clamped map index. By the spawner's rule map 0 starts at 2.25 s and map 2 at 2.25 -
  // 2 * 0.125 = 2 s.
  if (EnemySpawner::instance) EnemySpawner::instance->spawnDelayMax = EnemySpawner::MapSpawnDelay(currentMapIndex);
  GetMapBestWaves();
  AnalyticsService::LevelStart(LevelName(waveCount), false);
}

// Only switches things on and never off, so it relies on the card objects being hidden beforehand.
// Without a card manager the run simply starts without them.
void GameManager::ApplyEquippedCards() {
  CardManager* cards = CardManager::instance.get();
  if (!cards) return;
  if (cards->IsActive(7)) SetShown(cards->quicksandFX, true);
  if (cards->IsActive(12)) SetShown(cards->lightningBall, true);
  if (cards->IsActive(16)) SetShown(cards->deathRay, true);
  if (cards->IsActive(20)) {
    SetShown(cards->wingParent, true);
    cards->wingShielded = true;
  }
}

void GameManager::FixedUpdate() {
  if (!isGameStart || isGameOver) return;
  if (!(um && um->paused)) {
    // Survival time and the ad clock count real seconds, so a changed game speed does not stretch
    // or shorten them. The shockwave clock below uses the game's own step instead.
    float realStep = Time().fixedUnscaledDeltaTime();
    timeSurvived += realStep;
    // While a request is open the ad clock stands still, so a second request cannot be made before
    // the first has ended.
    if (!surviveIntWatched) {
      timeSurvivedIntAdCheck += realStep;
      if (timeSurvivedIntAdCheck >= kInterstitialEvery) RequestSurvivalInterstitial();
    }
  }
  if (CardManager::CardActive(16)) CardManager::instance->DeathRayRoutine();
  UpgradeManager* upgrades = UpgradeManager::instance.get();
  if (upgrades && upgrades->defUnlockCount >= kShockwaveUnlockSteps) {
    shockwaveTime += Time().fixedDeltaTime();
    if (shockwaveTime >= shockwaveFrequency) {
      StartRoutine(ShockwaveRoutine());
      // Starts again from zero instead of keeping the overshoot, so the gap between shockwaves is
      // the frequency rounded up to whole fixed steps.
      shockwaveTime = 0;
    }
  }
}

// The flag, the pause and the mute are set before the ad is asked for, and OnInterDismissed undoes
// all three. Any new way out of this method must reach it too, or the run stays paused and silent.
void GameManager::RequestSurvivalInterstitial() {
  surviveIntWatched = true;
  if (um) um->BtnPause();
  SoundManager::SetCanPlaySound(false);
  int result = Ads().RequestInterstitial(
      id(), [this](bool success) { OnInterDismissed(success); }, kInterstitialPlacement);
  // No ad came up, so the completion is run by hand with false. The run goes on, the event is
  // logged as "didn't finish", and the next try waits a full interval.
  if (result != AdService::kShown) {
    timeSurvivedIntAdCheck = 0;
    OnInterDismissed(false);
  }
  timeSurvivedIntAdCheck = 0;
}

// The BtnPause call here is the counterpart of the one made at the request, so the two must stay
// paired. Clearing the clock makes the next interval count from the end of the ad, not from its
// start.
void GameManager::OnInterDismissed(bool bSuccess) {
  if (um) um->BtnPause();
  SoundManager::SetCanPlaySound(true);
  surviveIntWatched = false;
  timeSurvivedIntAdCheck = 0;
  AnalyticsService::VideoAdsWatched("interstitial", kInterstitialPlacement, bSuccess ? "watched" : "didn't finish");
}

void GameManager::ComputeDerivedBonuses() {
  // The defences around the tower and the run's economy, from the upgrades and the cards.
  EffectTargets t = EffectTargets::OfScene();
  t.run = this;
  UpgradeEffects::ApplyAll(EffectHolder::Run, t);
}

// The loop stops at the shorter of the count and the object list: a saved count of 5 with 3
// objects shows 3 orbs, while orbCount stays 5.
void GameManager::GetOrbStatus() {
  orbCount = std::clamp(Save().GetInt(orbCountkey, 0), 0, SavedState::kMaxOrbs);
  for (int i = 0; i < orbCount && i < static_cast<int>(orbObjects.size()); ++i) {
    if (orbObjects[i]) orbObjects[i]->SetActive(true);
  }
}

// Sized to the maps, so the clamped currentMapIndex has an entry here whenever there is a map at
// all.
void GameManager::GetMapBestWaves() {
  mapBestWaves.assign(static_cast<size_t>(mapCount()), 0);
  for (int i = 0; i < mapCount(); ++i) {
    mapBestWaves[i] = ReadStoredInt(Save(), SavedState::Indexed(mapBestWavesKey, i), 0, 0, SavedState::kMaxWave);
  }
}

// Each pass that reaches the divisor takes its suffix and tries the next one. 1234567 passes 1e3
// (1234.567, K) and 1e6 (1.234567, M), stops at 1e9 and gives "1.23M". Below a thousand, and for
// negative numbers, there is no suffix.
std::string GameManager::KMBMaker(double num) {
  // Past a thousand billion the labels go on in steps of a thousand (T, Qa, Qi, …) instead of
  // growing into a 20-digit count of billions; the currency ceiling is 1.00No.
  static constexpr const char* kSuffixes[] = {"K", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc"};
  const double value = std::isfinite(num) ? num : 0.0;  // never reached by a held currency
  const char* suffix = "";
  double shown = value;
  double divisor = 1e3;
  for (const char* next : kSuffixes) {
    // Compares the unrounded value, so 999999 stays in thousands and prints as "1000.00K".
    if (value < divisor) break;
    shown = value / divisor;
    suffix = next;
    divisor *= 1e3;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f%s", shown, suffix);
  return buf;
}

// ------------------------------------------------------------------ waves

void GameManager::WaveIncrease() {
  // Reported before the counters move, so it names the wave just finished. The time sent is that
  // of the whole run so far, not of this wave.
  AnalyticsService::LevelFinish(true, LevelName(waveCount), TruncateToInt(timeSurvived), false);

  // The wave-skip card may jump one wave (a draw of 0 always skips).
  int step = 1;
  if (CardManager::CardActive(15)) {
    int r = Rng().Range(0, 101);
    // The draw runs from 0 to 100. At a chance of 9 the draws 0 to 9 skip, which is 10 out of 101.
    if (waveSkipChance >= static_cast<float>(r)) step = 2;
  }
  waveCount += step;
  waveCountTemp = std::min(waveCountTemp + step, SavedState::kMaxWave);
  // Tested with >= because a step of 2 can pass the end: 29 + 2 = 31 goes back to 20 just as 30
  // does. waveCountTemp is not turned back, so labels, records and growth go on counting.
  if (waveCount >= kWaveIndexEnd) waveCount = kWaveIndexLoop;
  AnalyticsService::LevelStart(LevelName(waveCount), false);

  if (EnemySpawner::instance) EnemySpawner::instance->ApplySpawnDelaySchedule(waveCountTemp);
  // Must follow both counter updates: waveCount picks the quotas and waveCountTemp sets their
  // growth. Index 20 reached again at count 30 is thus larger than on the first pass if a growth
  // percentage is set.
  enemyPerWave = QuotaTotal(waveCount);
  if (um) SetText(um->txtWaveCount, WaveLabel(waveCountTemp));
  // The spawn counts are measured against the new quotas, so counts left from the old wave would
  // use up room in the new one.
  ClearWaveCounters();
  if (um) Tweens::Fill(ImageOf(um->imgWaveBar), 0.0f, 1.0f);

  // The bonus card compounds: the grown bonus is kept for the next wave. Multiplied in double
  // and stored as float, so 100 grows to exactly 120, 144, 172.8.
  if (CardManager::CardActive(5)) waveBonus = static_cast<float>(static_cast<double>(waveBonus) * 1.2);
  // Interest is taken on the balance before the bonus is added. With a bonus of 100, a factor of 5
  // and 400 coins the player gets 100 + 5 * 400 / 100 = 120.
  GiveCoin(waveBonus + interestFactor * coinAmount / 100.0f);
  GiveThunder(static_cast<float>(waveThunderBonus));
  // Comes after the payout, so that the panel judges the costs against the new balance.
  if (UpgradePanelUI::instance) UpgradePanelUI::instance->GetUpgradeCostStatus();
  WaveNotify();
  SpawnMedkit();
  SpawnHelicopter();
  if (CardManager* cards = CardManager::instance.get()) {
    cards->canUseAnkhPower = true;
    if (cards->IsActive(18)) {
      // Switched off first, then started again through the delayed routine, so the new wave opens
      // without it.
      cards->CapacitorOff();
      cards->StartRoutine(cards->StartCapacitorAfterDelay());
    }
  }
  CheckUnlockNewMap();
  CheckFreeUpgrade();
}

// Clears only the counters of the wave. The kill statistics for the game-over panel are left alone
// because they cover the whole run.
void GameManager::ClearWaveCounters() {
  enemySpawnedThisWave = 0;
  enemyKilledThisWave = 0;
  fighterSpawned = tankSpawned = shotgunSpawned = shieldbearerSpawned = bossSpawned = sniperSpawned =
      fighterSpecialSpawned = 0;
  fighterKilled = tankKilled = shotgunKilled = shieldbearerKilled = bossKilled = sniperKilled =
      fighterSpecialKilled = 0;
}

// The sound does not depend on the screen manager and plays even when um is empty. The notice runs
// as a routine of um, not of this object.
void GameManager::WaveNotify() {
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX(sound->waveStart);
  if (!um) return;
  um->StartRoutine(um->WaveNotify());
  SetText(um->txtWaveNotify, WaveLabel(waveCountTemp));
}

// ------------------------------------------------------------- currencies

void GameManager::RefreshCoinLabel() {
  if (um) SetText(um->txtCoinAmount, KMBMaker(coinAmount));
}

void GameManager::RefreshThunderLabels() {
  if (!um) return;
  std::string text = KMBMaker(thunderAmount);
  SetText(um->txtThunderAmount, text);
  SetText(um->txtThunderAmountHome, text);
}

void GameManager::GiveCoin(float amount) {
  coinAmount = AddToBalance(coinAmount, amount, SavedState::kCurrencyCeiling);
  RefreshCoinLabel();
}

// Coins are not written to the store by either direction, unlike thunder and gems.
void GameManager::TakeCoin(float amount) {
  coinAmount = AddToBalance(coinAmount, -static_cast<double>(amount), SavedState::kCurrencyCeiling);
  RefreshCoinLabel();
}

void GameManager::GiveThunder(float amount) {
  // The thunder card adds 15 %; the run's tally counts what was handed out once the run has begun
  // (a market gift taken on the home screen is no earning of the run).
  thunderAmount = AddToBalance(thunderAmount, CardManager::CardActive(6) ? amount * 1.15f : amount,
                               SavedState::kCurrencyCeiling);
  if (isGameStart) ingameThunderAmount = AddToBalance(ingameThunderAmount, amount, SavedState::kCurrencyCeiling);
  // Stored before the labels and the callback, so a listener finds the new balance both in memory
  // and in the store.
  th::Save().SetFloat(thunderAmountKey, thunderAmount);
  RefreshThunderLabels();
  if (onThunderChanged) onThunderChanged();
}

// Spending leaves ingameThunderAmount untouched, since that tally counts only gains.
void GameManager::TakeThunder(float amount) {
  thunderAmount = AddToBalance(thunderAmount, -static_cast<double>(amount), SavedState::kCurrencyCeiling);
  th::Save().SetFloat(thunderAmountKey, thunderAmount);
  RefreshThunderLabels();
  if (onThunderChanged) onThunderChanged();
}

void GameManager::GiveGem(int amount) {
  gemAmount = AddToBalance(gemAmount, amount, SavedState::kMaxGems);
  if (isGameStart) ingameGemAmount = AddToBalance(ingameGemAmount, amount, SavedState::kMaxGems);
  th::Save().SetInt(gemAmountKey, gemAmount);
  if (um) {
    // A gain shows the plain count ("120"), a spend the two-decimal form.
    std::string text = std::to_string(gemAmount);
    SetText(um->txtGemAmountHome, text);
    SetText(um->txtGemAmount, text);
  }
  if (checkGemAvailabilityForNewCard) checkGemAvailabilityForNewCard();
}

void GameManager::TakeGem(int amount) {
  // Widened to 64 bits before the sign is turned, since negating the smallest int would overflow.
  gemAmount = AddToBalance(gemAmount, -int64_t{amount}, SavedState::kMaxGems);
  th::Save().SetInt(gemAmountKey, gemAmount);
  if (um) {
    // This form always has two decimals, so 80 gems left read "80.00".
    std::string text = KMBMaker(gemAmount);
    SetText(um->txtGemAmountHome, text);
    SetText(um->txtGemAmount, text);
  }
}

// -------------------------------------------------------- pickups, scenery

void GameManager::SpawnMedkit() {
  int r = Rng().Range(0, 101);
  // A draw of 0 is refused, so a chance of 0 never gives a kit. A chance of 5 accepts the draws 1
  // to 5 out of 0 to 100.
  if (r < 1 || firstaidChance < static_cast<float>(r)) return;
  if (!firstAidTemplate || firstAidPos.empty()) return;
  GameObject* point = firstAidPos[Rng().Range(0, static_cast<int>(firstAidPos.size()))].get();
  // An empty slot ends the attempt; no other point is drawn, so this wave goes without a kit.
  if (!point) return;
  GameObject* kit = scene().Instantiate(*firstAidTemplate, point->position());
  Tweens::ShakeScale(kit, 1.0f, 1.0f, 10, 90, true);
  scene().Destroy(kit, 10.0);
}

void GameManager::SpawnMine(GameObject* pos) {
  if (pos) SpawnMine(pos->position());
}

void GameManager::SpawnMine(Vec3 pos) {
  int r = Rng().Range(0, 101);
  // Same rule as for the kit: 0 is refused, so without a mine chance no mine appears.
  if (r < 1 || mineChance < static_cast<float>(r)) return;
  if (!mineTemplate) return;
  // The mine sinks into the ground and stays until an enemy or a tap sets it off.
  GameObject* mine = scene().Instantiate(*mineTemplate, pos, Quat::Identity());
  Tweens::MoveY(mine, -3.2f, 0.01f);
  Tweens::ShakeScale(mine, 0.5f, 0.5f, 10, 90, true);
  KeepMine(mine);
}

void GameManager::KeepMine(GameObject* mine) {
  // Mines set off by an enemy or a tap are gone already; the oldest of the others makes room.
  std::erase_if(liveMines, [](const Ref<GameObject>& m) { return !m || m->destroyed(); });
  if (liveMines.capacity() < static_cast<size_t>(kMaxLiveMines)) liveMines.reserve(kMaxLiveMines);
  // Counted after the sweep above, so a lying mine is removed only when the ground is really full.
  // With 24 live mines the front one goes, 23 remain and the new one makes 24 again. Adding at the
  // back keeps the list oldest first.
  if (static_cast<int>(liveMines.size()) >= kMaxLiveMines) {
    scene().Destroy(liveMines.front().get());
    liveMines.erase(liveMines.begin());
  }
  liveMines.emplace_back(mine);
}

void GameManager::SpawnHelicopter() {
  EnemySpawner* spawner = EnemySpawner::instance.get();
  // The size test must come before index 3 is read.
  if (!helicopterTemplate || !spawner || spawner->spawnPos.size() < 4 || !spawner->spawnPos[3]) return;
  GameObject* heli = scene().Instantiate(*helicopterTemplate, spawner->spawnPos[3]->position());
  Tweens::MoveY(heli, 9.5f, 0.1f);
  // The flight takes 20 seconds and the helicopter may be gone before it ends, so the completion
  // holds a Ref and checks it instead of keeping the bare pointer.
  Ref<GameObject> flying(heli);
  Tweens::MoveZ(heli, 50.0f + heli->forward().z, 20.0f).OnComplete([flying] {
    if (GameObject* h = flying.get()) h->scene().Destroy(h);
  });
}

// The effect is started and not waited for; the two seconds apply only to the circle.
Routine GameManager::ShockwaveRoutine() {
  SetShown(shockwaveCircle, true);
  if (shockwaveFX) {
    if (auto* fx = shockwaveFX->GetComponent<ParticleEffect>()) fx->Play();
  }
  co_await WaitForSeconds(2);
  SetShown(shockwaveCircle, false);
}

void GameManager::StartCameraTransition() {
  Camera* cam = scene().mainCamera();
  if (!cam) return;
  GameObject* camObject = cam->gameObject();
  cam->fieldOfView = 10;
  camObject->SetEulerAngles({45, 0, 0});
  // Once in place the camera starts circling the map.
  Ref<Camera> camera(cam);
  // The camera already stands at 45 degrees from the line above, so this tween turns nothing and
  // serves as a five-second delay, equal to the zoom, before the circling starts.
  Tweens::Rotate(camObject, Vec3{45, 0, 0}, 5.0f).OnComplete([camera] {
    if (Camera* c = camera.get()) {
      if (auto* spin = c->gameObject()->GetComponentInParent<AutoRotate>()) spin->SetEnabled(true);
    }
  });
  int rangeLevel = 0;
  if (UpgradeManager* u = UpgradeManager::instance.get()) rangeLevel = At(u->atkLevels, 4);
  // The view opens from 10 to 34 degrees plus 0.2 for each level of attack upgrade 4, so level 5
  // ends at 35. Without an upgrade manager the level counts as 0.
  Tweens::FieldOfView(cam, static_cast<float>(34 + 0.2 * rangeLevel), 5.0f);
}

// ----------------------------------------------------------- maps, rewards

bool GameManager::MapLocked(int index) const {
  // An index with no map or no status entry counts as not locked, so callers that ask first never
  // unlock a map that does not exist.
  return index < mapCount() && index < static_cast<int>(mapUnlockStatus.size()) && mapUnlockStatus[index] != 1;
}

// Writes the status without checking the index; the callers ask MapLocked first. Setting
// mapUnlocked is what limits a run to one new map.
void GameManager::UnlockMap(int index) {
  mapUnlocked = true;
  mapUnlockStatus[index] = 1;
  th::Save().SetInt(SavedState::Indexed(mapUnlockStatusKey, index), 1);
  NewMapUIpopup();
}

void GameManager::CheckUnlockNewMap() {
  // Each map opens by the waves completed on the map before it; one per run.
  if (waveCountTemp < 10) return;
  TutorialManager* tut = TutorialManager::instance.get();
  int mapTutPending = tut ? tut->canShowMapTut : 0;
  // The first unlock also waits until no map tutorial is marked, and then marks and saves one
  // itself. Since it tests for at least 10 waves and not exactly 10, a skip from 9 to 11 still
  // unlocks.
  if (MapLocked(1) && !mapUnlocked && mapTutPending == 0 && currentMapIndex == 0) {
    UnlockMap(1);
    if (tut) {
      tut->canShowMapTut = 1;
      th::Save().SetInt(tut->canShowMapTutKey, 1);
    }
  }
  if (waveCountTemp < 20) return;
  if (MapLocked(2) && !mapUnlocked && currentMapIndex == 1) UnlockMap(2);
  if (waveCountTemp < 30) return;
  if (MapLocked(3) && !mapUnlocked && currentMapIndex == 2) UnlockMap(3);
}

void GameManager::NewMapUIpopup() {
  if (um) um->StartRoutine(um->NewMapUnlockPopup());
}

void GameManager::CheckFreeUpgrade() {
  UpgradePanelUI* panel = UpgradePanelUI::instance.get();
  if (!panel) return;
  int a = Rng().Range(0, 101);
  int b = Rng().Range(0, 101);
  int c = Rng().Range(0, 101);
  // For an empty button list this number has no meaning, which is why the list is tested again
  // before the number is used.
  int d = Rng().Range(0, static_cast<int>(panel->atkBtns.size()));
  int e = Rng().Range(0, static_cast<int>(panel->defBtns.size()));
  int f = Rng().Range(0, static_cast<int>(panel->utilBtns.size()));
  // No lower bound here: a draw of 0 grants the upgrade even at a chance of 0.
  if (freeAtkChance >= static_cast<float>(a) && !panel->atkBtns.empty()) panel->UpgradeAttack(d, true, false);
  if (freeDefChance >= static_cast<float>(b) && !panel->defBtns.empty()) panel->UpgradeDefense(e, true, false);
  if (freeUtilChance >= static_cast<float>(c) && !panel->utilBtns.empty()) panel->UpgradeUtil(f, true, false);
}

// Each part is cut down to a whole number, not rounded. Hours wrap at 24, so 90000 s reads
// "1:0:0".
std::string GameManager::SurvivalTimeText(float t) {
  int seconds = static_cast<int>(std::fmod(t, 60.0f));
  int minutes = static_cast<int>(std::fmod(t / 60.0f, 60.0f));
  int hours = static_cast<int>(std::fmod(t / 3600.0f, 24.0f));
  return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
}

void GameManager::GetGameoverStats() {
  if (um) {
    auto count = [](const char* name, int n) {
      return std::string(name) + "<color=yellow>" + std::to_string(n) + "</color>";
    };
    SetText(um->txttimeSurvived, "生存时间<color=yellow>" + SurvivalTimeText(timeSurvived) + "</color>秒");
    SetText(um->txtwaveSurvived, count("波次幸存", waveCountTemp));
    SetText(um->txtkillFigh, count("战士", killFigh));
    SetText(um->txtkillTank, count("坦克", killTank));
    SetText(um->txtkillShot, count("霰弹枪", killShot));
    SetText(um->txtkillSnip, count("狙击手", killSnip));
    SetText(um->txtkillShie, count("持盾卫士", killShie));
    SetText(um->txtkillBoss, count("首领", killBoss));
  }
  // Shows the amounts only; they were paid into the balances as they were earned. The records
  // below are saved even when there is no screen manager.
  ShowGameoverRewards(ingameThunderAmount, ingameGemAmount);
  CheckIfHighestWaveReached();
}

void GameManager::ShowGameoverRewards(float thunder, int gems) {
  if (!um) return;
  // The default text form of a float: general form, up to 7 significant digits.
  SetText(um->txtGameoverThunderAmount, "+" + UpgradeNumberFormat::Float(thunder));
  SetText(um->txtGameoverGemAmount, "+" + std::to_string(gems));
}

void GameManager::CheckIfHighestWaveReached() {
  // Only the saved records change: the scene reloads before they are shown again.
  if (waveCountHighest < waveCountTemp) th::Save().SetInt(waveCountHighestkey, waveCountTemp);
  if (BeatsMapRecord()) th::Save().SetInt(SavedState::Indexed(mapBestWavesKey, currentMapIndex), waveCountTemp);
}

// An equal wave count is no new record: with a best of 12, a run must reach 13.
bool GameManager::BeatsMapRecord() const {
  return currentMapIndex >= 0 && currentMapIndex < static_cast<int>(mapBestWaves.size()) &&
         mapBestWaves[currentMapIndex] < waveCountTemp;
}

}  // namespace th
