#pragma once
// What the tower shows of the levels in force: one band (0 … kTopBand) per line the player buys
// into (the gun's damage, its rate of fire, its reach, and the tower's armour: health and both
// defences together), written on the tower's models as their variant numbers, so that the
// front-end draws a longer barrel, a second pair of barrels, a range dish or armour plates as the
// levels grow. Presentation only: nothing in the game reads the bands back.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/Model.h"

namespace th {

class UpgradeManager;

class TowerLook : public Component {
 public:
  // Which variant number holds which line's band.
  enum Line { kDamage, kRate, kReach, kArmour, kLines };
  static constexpr int kTopBand = 3;

  TowerLook() : Component(kLateFrame) {}

  // The models that show the bands (the tower's foot and pieces, the gun and its weapon).
  std::vector<Ref<Model>> models;

  // A line's band at a level of it: 0 until the first step, kTopBand from the last.
  static int Band(Line line, int level);
  // The bands of the catalogue's levels in force, one per line.
  static std::array<uint8_t, Model::kVariants> Bands(const UpgradeManager& catalogue);

  const char* ClassName() const override { return "TowerLook"; }
  // Once a frame: a purchase in either shop, the start or end of a run and a reload all show at once.
  void LateUpdate() override;
};

}  // namespace th
