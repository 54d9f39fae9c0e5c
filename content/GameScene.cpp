/*
 * Runs the three content builders in dependency order over one GameContent: the managers exist
 * before the battle and the screens, which receive the same SceneManagers.
 */
#include "content/GameScene.h"

#include "content/SceneParts.h"
#include "content/TouchContent.h"
#include "platform/GameLoop.h"
#include "platform/Scene.h"

namespace th {

void BuildGameScene(Scene& scene, const GameContent& content) {
  // Managers first: their creation steps run in this order, before everything else's.
  SceneManagers managers = BuildManagers(scene, content.data, content.templates);
  BuildBattle(scene, content.data, content.templates, managers);
  AddTouchInput(scene, managers);
  BuildScreens(scene, content.data, content.templates, managers);
}

void RegisterGameScene(GameLoop& loop, std::shared_ptr<const GameContent> content) {
  // The captured shared_ptr keeps the data and templates alive as long as the registered builder,
  // since the managers store raw pointers into them.
  loop.RegisterScene(kGameSceneName, [content](Scene& scene) { BuildGameScene(scene, *content); });
}

void RegisterGameScene(GameLoop& loop, const GameData& data) {
  RegisterGameScene(loop, std::make_shared<const GameContent>(data));
}

}  // namespace th
