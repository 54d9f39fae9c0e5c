#pragma once
// The pieces the builder of scene "Game" assembles, in the order it calls them:
// the managers first (their creation steps run in that order), then the world
// of the battle, then the screens. Each piece wires what it makes into the
// managers' fields.
#include "content/GameData.h"
#include "content/TemplateLibrary.h"

namespace th {

class Scene;
class GameObject;
class UpgradeManager;
class CardManager;
class GameManager;
class EnemySpawner;
class UIManager;
class TutorialManager;
class SoundManager;
class AnalyticsService;
class UpgradePanelUI;
class PlayerShoot;
class PlayerHealth;

// The scene's managers and the tower's two components, as the builder made them.
struct SceneManagers {
  UpgradeManager* upgrades = nullptr;
  CardManager* cards = nullptr;
  GameManager* game = nullptr;
  EnemySpawner* spawner = nullptr;
  UIManager* ui = nullptr;
  TutorialManager* tutorial = nullptr;
  SoundManager* sound = nullptr;
  AnalyticsService* analytics = nullptr;
  UpgradePanelUI* upgradePanel = nullptr;
  PlayerShoot* gun = nullptr;       // set by BuildBattle
  PlayerHealth* tower = nullptr;    // set by BuildBattle
};

// The manager objects with their configuration from the data.
SceneManagers BuildManagers(Scene& scene, const GameData& data, const TemplateLibrary& templates);
// Camera, maps, tower, gun, defences, card objects, spawn and first-aid points.
void BuildBattle(Scene& scene, const GameData& data, const TemplateLibrary& templates, SceneManagers& m);
// The canvas with every screen, panel, button and label of the game.
void BuildScreens(Scene& scene, const GameData& data, const TemplateLibrary& templates, SceneManagers& m);

}  // namespace th
