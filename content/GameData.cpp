/*
 * Answers small read-only questions about loaded game data: a wave's enemy total, whether an enemy
 * shoots, and which projectile has a name.
 */
#include "content/GameData.h"

namespace th {

namespace {

// An index outside the array counts as 0, so a short or empty quota adds nothing.
int32_t At(const std::vector<int32_t>& quota, int waveIndex) {
  if (waveIndex < 0 || waveIndex >= static_cast<int>(quota.size())) return 0;
  return quota[static_cast<size_t>(waveIndex)];
}

}  // namespace

int32_t WaveQuotas::EnemiesAt(int waveIndex) const {
  // The loader caps each quota at 10,000, so seven add up to at most 70,000.
  return At(fighterPerWave, waveIndex) + At(tankPerWave, waveIndex) + At(shotgunPerWave, waveIndex) +
         At(shieldBearerPerWave, waveIndex) + At(sniperPerWave, waveIndex) + At(bossPerWave, waveIndex) +
         At(fighterSpecialPerWave, waveIndex);
}

bool EnemyTemplateData::IsRanged() const {
  // shooter, tank, shotgun and sniper stop at shooting range and fire.
  return enemyType == 1 || enemyType == 2 || enemyType == 3 || enemyType == 6;
}

const ProjectileTemplateData* GameData::FindProjectile(const std::string& name) const {
  for (const ProjectileTemplateData& p : projectiles) {
    // Points into the projectiles vector, so changing that list can leave it dangling.
    if (p.name == name) return &p;
  }
  return nullptr;
}

}  // namespace th
