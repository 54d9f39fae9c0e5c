#include "run/GameManager.h"

#include <algorithm>
#include <cstdio>

#include "platform/AutoRotate.h"
#include "platform/Engine.h"
#include "upgrades/UpgradeManager.h"

namespace th {
namespace {
int At(const std::vector<int>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : 0; }
}  // namespace

int GameManager::QuotaTotal(int wave) const {
  return At(fighterPerWave, wave) + At(tankPerWave, wave) + At(shotgunPerWave, wave) +
         At(shieldBearerPerWave, wave) + At(sniperPerWave, wave) + At(bossPerWave, wave) +
         At(fighterSpecialPerWave, wave);
}

void GameManager::Awake() {
  Time().screenNeverSleeps = true;
  instance = this;
  enemyPerWave = QuotaTotal(waveCount);
  waveCountHighest = Save().GetInt(waveCountHighestkey, 0);
}

void GameManager::Start() {
  Time().targetFrameRate = 60;
  thunderAmount = Save().GetFloat(thunderAmountKey, SavedState::kThunderOnFreshInstall);
  gemAmount = Save().GetInt(gemAmountKey, SavedState::kGemsOnFreshInstall);
  ComputeDerivedBonuses();
  GetOrbStatus();
  // A stored map index beyond the maps can only come from a damaged store.
  currentMapIndex = Save().GetInt(currentMapIndexKey, 0);
  currentMapIndex = std::clamp(currentMapIndex, 0, std::max(0, mapCount() - 1));
  for (int i = 0; i < mapCount(); ++i) {
    if (mapObjects[i]) mapObjects[i]->SetActive(i == currentMapIndex);
  }
  GetMapBestWaves();
}

void GameManager::ComputeDerivedBonuses() {
  UpgradeManager* u = UpgradeManager::instance.get();
  if (!u) return;
  if (u->defLevels[4] > 0 && fence) fence->SetActive(true);
  if (u->defLevels[6] > 0 && knockbackCircle) knockbackCircle->SetActive(true);
  knockbackChance = static_cast<float>(u->DefValue(6));
  knockbackDistance = static_cast<float>(u->defValueInc[7] * u->defLevels[7] + 2);
  if (orbParent) {
    if (auto* spin = orbParent->GetComponent<AutoRotate>()) {
      spin->degreesPerSecond = {0, static_cast<float>(u->defValueInc[8] * u->defLevels[8] + 2), 0};
    }
  }
  shockwaveFrequency = static_cast<float>(u->DefValue(11));
  mineChance = static_cast<float>(u->DefValue(12));
  coinBonus = static_cast<float>(u->UtilValue(0));
  waveBonus = static_cast<float>(static_cast<long long>(u->UtilValue(1)));
  thunderBonus = static_cast<float>(u->UtilValue(2));
  waveThunderBonus = static_cast<int>(u->UtilValue(3));
  freeAtkChance = static_cast<float>(u->UtilValue(4));
  freeDefChance = static_cast<float>(u->UtilValue(5));
  freeUtilChance = static_cast<float>(u->UtilValue(6));
  interestFactor = static_cast<float>(u->UtilValue(7));
  firstaidFactor = static_cast<float>(u->UtilValue(8));
  firstaidChance = static_cast<float>(u->UtilValue(9));
  if (shockwaveCircle) {
    float grow = 0.13f * static_cast<float>(u->defLevels[10]);
    shockwaveCircle->SetLocalScale(shockwaveCircle->localScale() + Vec3{grow, grow, grow});
  }
}

void GameManager::GetOrbStatus() {
  orbCount = std::clamp(Save().GetInt(orbCountkey, 0), 0, SavedState::kMaxOrbs);
  for (int i = 0; i < orbCount && i < static_cast<int>(orbObjects.size()); ++i) {
    if (orbObjects[i]) orbObjects[i]->SetActive(true);
  }
}

void GameManager::GetMapBestWaves() {
  mapBestWaves.assign(static_cast<size_t>(mapCount()), 0);
  for (int i = 0; i < mapCount(); ++i) {
    mapBestWaves[i] = Save().GetInt(SavedState::Indexed(mapBestWavesKey, i), 0);
  }
}

std::string GameManager::KMBMaker(double num) {
  const char* suffix = "";
  double shown = num;
  if (num >= 1e9) {
    shown = num / 1e9;
    suffix = "B";
  } else if (num >= 1e6) {
    shown = num / 1e6;
    suffix = "M";
  } else if (num >= 1e3) {
    shown = num / 1e3;
    suffix = "K";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f%s", shown, suffix);
  return buf;
}

}  // namespace th
