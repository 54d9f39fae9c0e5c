#pragma once
// The one scene of the game, "Game": built from the data every time it loads
// (at start and whenever the player leaves the game-over screen).
#include <memory>

#include "content/GameData.h"
#include "content/TemplateLibrary.h"

namespace th {

class GameLoop;
class Scene;

// What every load of the scene is built from: the data and the templates made
// from it once, kept for as long as the scene is registered.
struct GameContent {
  explicit GameContent(GameData d) : data(std::move(d)), templates(data) {}
  GameData data;
  TemplateLibrary templates;
};

inline constexpr const char* kGameSceneName = "Game";

// Registers the builder of scene "Game" with the loop (the data is copied).
void RegisterGameScene(GameLoop& loop, const GameData& data);
void RegisterGameScene(GameLoop& loop, std::shared_ptr<const GameContent> content);

// Builds the scene's objects into an empty scene that is being loaded.
void BuildGameScene(Scene& scene, const GameContent& content);

}  // namespace th
