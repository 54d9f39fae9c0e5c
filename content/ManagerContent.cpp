// The manager objects of scene "Game", made first so that their creation steps
// run before any other's, in the order the game relies on: the two catalogues
// load the saved state, then the run controller sums the first wave, then the
// spawner, the screens, the tutorial, the sound, the analytics and the in-run
// upgrade panel register themselves.
#include <algorithm>
#include <cmath>

#include "cards/CardManager.h"
#include "combat/PlayerShootRadius.h"
#include "content/SceneParts.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {
namespace {

// Creates the scene's managers one at a time and fills their public fields from the game data and
// the template library. AddManager gives each manager an object of its own and returns the
// component, and BuildManagers hands that pointer to the matching Configure function. Plain values
// and lists are copied into the managers, while templates are passed as addresses into the
// library. The order of the calls in BuildManagers is the order of creation, so moving one changes
// which manager exists first.
template <class T>
T* AddManager(Scene& scene, const char* name) {
  return scene.CreateObject(name)->AddComponent<T>();
}

// The gun's reach against the spawn points, for the reach item's cap.
BattlefieldReach Battlefield(const SceneValues& s) {
  BattlefieldReach field;
  field.baseReach = s.gun.BaseRange();
  field.reachPerLevel = s.gun.rangeColliderRadius * PlayerShootRadius::kGrowthPerLevel;
  for (const Vec3& p : s.spawnPoints) {
    // Distance is measured on the ground plane, so height is ignored: a spawn point 3 away in x
    // and 4 in z counts as 5, whatever its y.
    const double dx = p.x - s.tower.position.x, dz = p.z - s.tower.position.z;
    // With no spawn points the loop never runs and farthestSpawn keeps its default.
    field.farthestSpawn = std::max(field.farthestSpawn, std::sqrt(dx * dx + dz * dz));
  }
  return field;
}

// Needs both catalogues created already, as it writes through both pointers. The card lists are
// parallel: index i in each describes the same card, so a new per-card list must be filled in this
// loop too. Entries are appended, so a second call on the same manager would list every card
// twice.
void ConfigureCatalogues(SceneManagers& m, const GameData& d) {
  m.upgrades->atkData = d.upgrades.atk;
  m.upgrades->defData = d.upgrades.def;
  m.upgrades->utilData = d.upgrades.util;
  m.upgrades->battlefield = Battlefield(d.scene);
  for (const CardData& c : d.cards.cards) {
    m.cards->cardName.push_back(c.name);
    m.cards->cardImg.push_back(c.image);
    m.cards->cardDesc.push_back(c.desc);
    m.cards->cardModifiers.push_back(c.modifiers);
    m.cards->cardTypeStr.push_back(c.typeStr);
  }
}

// The quota lists are replaced by assign, but the map names are appended, so this should run once
// per GameManager.
void ConfigureRun(GameManager& gm, const GameData& d, const TemplateLibrary& t) {
  const WaveQuotas& w = d.waves;
  gm.fighterPerWave.assign(w.fighterPerWave.begin(), w.fighterPerWave.end());
  gm.tankPerWave.assign(w.tankPerWave.begin(), w.tankPerWave.end());
  gm.shotgunPerWave.assign(w.shotgunPerWave.begin(), w.shotgunPerWave.end());
  gm.shieldBearerPerWave.assign(w.shieldBearerPerWave.begin(), w.shieldBearerPerWave.end());
  gm.sniperPerWave.assign(w.sniperPerWave.begin(), w.sniperPerWave.end());
  gm.bossPerWave.assign(w.bossPerWave.begin(), w.bossPerWave.end());
  gm.fighterSpecialPerWave.assign(w.fighterSpecialPerWave.begin(), w.fighterSpecialPerWave.end());
  gm.endlessGrowthPercent = w.endlessGrowthPercent;
  gm.endlessGrowthAfter = w.endlessGrowthAfter;
  // Nothing in the run pays coins before the first kill: every run starts with these.
  gm.coinAmount = static_cast<float>(d.scene.startingCoins);
  for (const MapData& map : d.maps) gm.mapNames.push_back(map.name);
  // One zero per map, at the same index as its name: three maps give {0, 0, 0}.
  gm.mapUnlockStatus.assign(d.maps.size(), 0);
  gm.mapBestWaves.assign(d.maps.size(), 0);

  // These are addresses of members of the library, so it must outlive the manager; a temporary
  // library would leave them dangling.
  gm.coinTemplate = &t.coinDrop;
  gm.thunderTemplate = &t.thunderDrop;
  gm.coinPopupTemplate = &t.coinPopup;
  gm.thunderPopupTemplate = &t.thunderPopup;
  gm.shootSmokeFX = &t.shootSmokeFX;
  gm.bloodFX = &t.bloodFX;
  gm.upgradeFX = &t.upgradeFX;
  gm.towerHitsmallFX = &t.towerHitsmallFX;
  gm.towerTankBlastFX = &t.towerTankBlastFX;
  gm.towerHitBigFX = &t.towerHitBigFX;
  gm.enemySpawnFX = &t.enemySpawnFX;
  gm.mineTemplate = &t.mine;
  gm.firstAidTemplate = &t.firstAidKit;
  gm.helicopterTemplate = &t.helicopter;
}

void ConfigureSpawner(EnemySpawner& sp, const TemplateLibrary& t) {
  // The library keeps ownership through its unique_ptrs; the spawner only borrows the pointers, in
  // the library's order.
  for (const auto& f : t.fighters) sp.fighterTemplates.push_back(f.get());
  sp.fighterSpecialTemplate = &t.fighterSpecial;
  sp.tankTemplate = &t.tank;
  sp.shotgunTemplate = &t.shotgun;
  sp.sniperTemplate = &t.sniper;
  sp.shieldBearerTemplate = &t.shieldBearer;
  sp.bossTemplate = &t.boss;
}

void ConfigureScreens(UIManager& ui, const TemplateLibrary& t) {
  ui.btnNextTemplate = &t.nextButton;
  // In each pair, index 0 is the picture BuildScreens first gives the widget (idle, pause,
  // playable, on) and index 1 is the alternative, so swapping a pair would show the opposite
  // state.
  ui.homeBtnSelectDetector = {"tab_idle", "tab_selected"};
  ui.pauseplayIcon = {"icon_pause", "icon_play"};
  ui.playBtnStatusSprite = {"btn_play", "btn_play_locked"};
  ui.btnSoundSprite = {"icon_sound_on", "icon_sound_off"};
  ui.btnHapticSprite = {"icon_haptic_on", "icon_haptic_off"};
}

// Copied field by field, so a clip added to SoundClips reaches the manager only with a line of its
// own here.
void ConfigureSound(SoundManager& s, const SoundClips& c) {
  s.firePistol = c.firePistol;
  s.tankExplosion = c.tankExplosion;
  s.unlockSkill = c.unlockSkill;
  s.upgradeSkill = c.upgradeSkill;
  s.gameStart = c.gameStart;
  s.waveStart = c.waveStart;
  s.btnTap = c.btnTap;
  s.btnTapLight = c.btnTapLight;
  s.coinFlyToStorage = c.coinFlyToStorage;
  s.towerDestroy = c.towerDestroy;
  s.rewardSFX = c.rewardSFX;
  s.catchFishSFX = c.catchFishSFX;
  s.suckMetalSFX = c.suckMetalSFX;
  s.suckPlasticSFX = c.suckPlasticSFX;
  s.enemyHitSFX = c.enemyHitSFX;
  s.enemyDeathSFX = c.enemyDeathSFX;
  s.criticalHit = c.criticalHit;
  s.newBestWave = c.newBestWave;
}

}  // namespace

// The result still has null gun and tower pointers. BuildBattle sets them, and BuildScreens
// dereferences tower, so the battle must be built in between.
SceneManagers BuildManagers(Scene& scene, const GameData& data, const TemplateLibrary& templates) {
  SceneManagers m;
  m.upgrades = AddManager<UpgradeManager>(scene, "UpgradeManager");
  m.cards = AddManager<CardManager>(scene, "CardManager");
  ConfigureCatalogues(m, data);
  m.game = AddManager<GameManager>(scene, "GameManager");
  ConfigureRun(*m.game, data, templates);
  m.spawner = AddManager<EnemySpawner>(scene, "EnemySpawner");
  ConfigureSpawner(*m.spawner, templates);
  m.ui = AddManager<UIManager>(scene, "UIManager");
  ConfigureScreens(*m.ui, templates);
  // Gets no configuration here: BuildScreens fills its hints, and likewise the tabs, pages and
  // buttons of the upgrade panel below.
  m.tutorial = AddManager<TutorialManager>(scene, "TutorialManager");
  m.sound = AddManager<SoundManager>(scene, "SoundManager");
  ConfigureSound(*m.sound, data.scene.sounds);
  m.analytics = AddManager<AnalyticsService>(scene, "AnalyticsService");
  m.upgradePanel = AddManager<UpgradePanelUI>(scene, "UpgradePanelUI");
  return m;
}

}  // namespace th
