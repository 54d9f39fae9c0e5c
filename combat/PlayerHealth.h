#pragma once
// The tower's hit points and defences, from the defence upgrades and the cards.
// Takes melee blows and enemy fire, regenerates, steals life on gun hits, heals
// from first-aid kits, and runs the tower's fall: the chance to defy death, the
// ankh's once-per-wave revive, the five-second last chance and the collapse.
#include <string>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "upgrades/ItemEffect.h"

namespace th {

class UpgradeManager;
class UIManager;

class PlayerHealth final : public Component {
 public:
  PlayerHealth() : Component(kFixedStep) {}

  Ref<UpgradeManager> um;
  Ref<UIManager> uim;
  float currentHealth = 0;
  float maxHeatlh = 0;
  Ref<GameObject> healthBar;
  float perSecondChecker = 0;
  bool canShowHurtFrame = false;
  float deathDefyChance = 0;
  float defensePercent = 0;
  float absDefense = 0;

  const char* ClassName() const override { return "PlayerHealth"; }
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;

  void TakeDamage(float damage);
  void HealthRegenerate();
  void LifeSteal();
  void TakeMedkit();
  void RestoreHealth();
  void PlayerDeath();
  void DestroyTower();
  Routine LastChanceRoutine();

  // The health bar and the health label follow the current health and the maximum.
  void ShowHealth();

  // The health label: current health with two decimals, "/", the maximum in general form.
  static std::string HealthText(float current, float max);

 private:
  double ValueOf(ItemEffect e) const;
  void CapHealth();

  // The collapse happens once: the scene is rebuilt after the game-over screen.
  bool towerDestroyed_ = false;
};

}  // namespace th
