#include "upgrades/TowerLook.h"

#include "upgrades/UpgradeManager.h"

namespace th {

namespace {

// The levels at which a line's next band begins. Armour adds up three lines' levels, so its steps
// stand further apart.
constexpr int kSteps[TowerLook::kLines][TowerLook::kTopBand] = {
    {5, 20, 60},    // damage
    {5, 20, 60},    // rate of fire
    {5, 20, 60},    // reach
    {10, 40, 120},  // armour
};

}  // namespace

int TowerLook::Band(Line line, int level) {
  int band = 0;
  while (band < kTopBand && level >= kSteps[line][band]) ++band;
  return band;
}

std::array<uint8_t, Model::kVariants> TowerLook::Bands(const UpgradeManager& c) {
  // A level is at most the ceiling of a million, so three of them add up without overflow.
  const int armour = c.LevelOf(ItemEffect::TowerHealth) + c.LevelOf(ItemEffect::DefensePercent) +
                     c.LevelOf(ItemEffect::AbsDefense);
  std::array<uint8_t, Model::kVariants> bands{};
  bands[kDamage] = static_cast<uint8_t>(Band(kDamage, c.LevelOf(ItemEffect::GunDamage)));
  bands[kRate] = static_cast<uint8_t>(Band(kRate, c.LevelOf(ItemEffect::FireInterval)));
  bands[kReach] = static_cast<uint8_t>(Band(kReach, c.LevelOf(ItemEffect::GunReach)));
  bands[kArmour] = static_cast<uint8_t>(Band(kArmour, armour));
  return bands;
}

void TowerLook::LateUpdate() {
  const UpgradeManager* catalogue = UpgradeManager::instance.get();
  if (!catalogue) return;
  const std::array<uint8_t, Model::kVariants> bands = Bands(*catalogue);
  for (const Ref<Model>& ref : models) {
    if (Model* m = ref.get()) m->variant = bands;
  }
}

}  // namespace th
