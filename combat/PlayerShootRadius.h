#pragma once
// The gun's range: a trigger volume around the tower, grown by the range
// upgrade, that hands each enemy entering it to the gun once, in arrival order.
#include "platform/Component.h"
#include "platform/Entity.h"

namespace th {

class UpgradeManager;
class PlayerShoot;

class PlayerShootRadius : public Component {
 public:
  static inline Ref<PlayerShootRadius> instance;

  Ref<UpgradeManager> um;
  Ref<PlayerShoot> ps;

  // Growth of each scale axis per level of the range upgrade.
  static constexpr float kGrowthPerLevel = 0.13f;
  // The equipped cards' factor the volume's scale carries now (1: none).
  float cardFactor = 1;

  // How far from its centre the range volume reaches now, in world units.
  float Reach() const;

  const char* ClassName() const override { return "PlayerShootRadius"; }
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace th
