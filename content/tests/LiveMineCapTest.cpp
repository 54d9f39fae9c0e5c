// Mines nobody sets off: a new one takes the oldest's place, so the ground never holds more than
// GameManager::kMaxLiveMines and a run left alone keeps a bounded scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/DataLoader.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Scene.h"
#include "run/GameManager.h"

namespace th {
namespace {

int MinesOnTheGround(Scene& scene) {
  int n = 0;
  for (GameObject* o : scene.roots()) n += o->tag == "mine" && !o->destroyed();
  return n;
}

TEST(LiveMineCap, TheOldestMineMakesRoomForANewOne) {
  auto previous = Log::SetSink([](const std::string&) {});
  auto content = std::make_shared<const GameContent>(LoadGameData(TH_SOURCE_DIR "/data"));
  Engine engine{std::make_unique<MemorySaveBackend>(), 3};
  RegisterGameScene(engine.loop, content);
  ASSERT_TRUE(engine.loop.LoadScene(kGameSceneName));
  Scene& scene = *engine.loop.scene();
  GameManager& gm = *GameManager::instance;
  gm.mineChance = 100;

  gm.SpawnMine(Vec3{1, 0, 1});
  Ref<GameObject> first = gm.liveMines.front();
  for (int i = 0; i < 10 * GameManager::kMaxLiveMines; ++i) {
    gm.SpawnMine(Vec3{static_cast<float>(i % 7), 0, 2});
    engine.loop.Frame(0.02);
    ASSERT_LE(MinesOnTheGround(scene), GameManager::kMaxLiveMines) << "after " << i + 1;
  }
  EXPECT_EQ(MinesOnTheGround(scene), GameManager::kMaxLiveMines);
  EXPECT_FALSE(first) << "the first mine is the first to go";

  // A mine an enemy or a tap set off leaves its place free at once.
  Ref<GameObject> newest = gm.liveMines.back();
  scene.Destroy(newest.get());
  engine.loop.Frame(0.02);
  const Ref<GameObject> oldest = gm.liveMines.front();
  gm.SpawnMine(Vec3{0, 0, 3});
  while (gm.liveMines.size() < static_cast<size_t>(GameManager::kMaxLiveMines)) gm.SpawnMine(Vec3{0, 0, 3});
  engine.loop.Frame(0.02);
  EXPECT_TRUE(oldest) << "the set-off mine made the room, not the oldest";
  Log::SetSink(previous);
}

}  // namespace
}  // namespace th
