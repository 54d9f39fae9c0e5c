#pragma once
// Every object the battle creates while it runs, described once from the data:
// the seven enemy kinds, the projectiles, the spent case, the drops, the
// floating numbers, the effects, the mine, the first-aid kit, the helicopter and
// the game-over screen's next button. The library is made once when the game
// starts and lives as long as the program, so the managers of every scene load
// can keep plain pointers to its templates.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/GameData.h"
#include "platform/Template.h"

namespace th {

class TemplateLibrary {
 public:
  explicit TemplateLibrary(const GameData& data);
  TemplateLibrary(const TemplateLibrary&) = delete;
  TemplateLibrary& operator=(const TemplateLibrary&) = delete;

  // The projectile of that name (see enemies.json); nullptr when there is none.
  const Template* Projectile(const std::string& name) const;

  // Enemies: any number of fighters, one template for each other kind.
  std::vector<std::unique_ptr<Template>> fighters;
  Template fighterSpecial, tank, shotgun, shieldBearer, sniper, boss;

  // The gun's side of a shot.
  Template bulletCase;
  Template damagePopup;

  // Drops and their floating labels (the label's child 0 is its icon).
  Template coinDrop, thunderDrop;
  Template coinPopup, thunderPopup;

  // Short-lived effects; whoever creates one sets the timer that removes it.
  Template shootSmokeFX, bloodFX, towerHitsmallFX, towerTankBlastFX, towerHitBigFX, enemySpawnFX, upgradeFX;

  // Mine (child 0: its explosion), first-aid kit (child 0: its pickup effect), helicopter.
  Template mine, firstAidKit, helicopter;

  // The game-over screen's next button, created by the screen when it asks for one.
  Template nextButton;

 private:
  std::map<std::string, std::unique_ptr<Template>> projectiles_;
};

}  // namespace th
