#include "app/BenchBattle.h"

#include "cards/CardManager.h"
#include "combat/EnemyHealth.h"
#include "platform/MemorySaveBackend.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/WidgetInput.h"
#include "run/EnemySpawner.h"
#include "screens/UIManager.h"

namespace th {

BenchBattle::BenchBattle(int enemies, std::shared_ptr<const GameContent> content,
                         std::function<uint64_t()> allocations)
    : engine_(std::make_unique<MemorySaveBackend>(), 1) {
  // The battle is stepped without frames: an interstitial after 45 s of play would suspend the
  // game for good (its own clock runs on frames), so none is shown here.
  engine_.ads.settings.interstitialsEnabled = false;
  RegisterGameScene(engine_.loop, std::move(content));
  engine_.loop.LoadScene(kGameSceneName);
  WidgetInput input;
  for (int i = 0; i < 600 && !input.Press(UIManager::instance->btnStart.get()); ++i) engine_.loop.Frame(1.0 / 60);
  EnemySpawner& spawner = *EnemySpawner::instance;
  spawner.spawnDelayMax = 1e9f;
  CardManager::instance->ankhShielded = true;
  CardManager::instance->wingShielded = true;

  std::vector<const Template*> kinds = {spawner.fighterTemplates[0], spawner.tankTemplate,
                                        spawner.shotgunTemplate,     spawner.shieldBearerTemplate,
                                        spawner.sniperTemplate,      spawner.bossTemplate,
                                        spawner.fighterSpecialTemplate};
  Scene& scene = *engine_.loop.scene();
  for (int i = 0; i < enemies; ++i) {
    float angle = 137.5f * static_cast<float>(i);  // spread round the tower
    float radius = 14.0f + static_cast<float>(i % 30);
    Vec3 at = Quat::Euler(0, angle, 0) * Vec3{0, 0, radius};
    enemies_.push_back(scene.Instantiate(*kinds[static_cast<size_t>(i) % kinds.size()], at));
  }
  // Their hit points are set at their first step; then they are made to last.
  engine_.loop.RunFixedSteps(1);
  for (const Ref<GameObject>& e : enemies_) e->GetComponent<EnemyHealth>()->health = 1e30f;
  // Let the crowd walk in and the gun, projectiles and effects settle into their rhythm.
  engine_.loop.RunFixedSteps(1500);
  // Then until the recycled memory has met the battle's peak: a stretch of steps without a
  // single allocation (a new peak of effects alive at once still takes a block now and then).
  if (!allocations) return;
  for (int stretch = 0; stretch < 20; ++stretch) {
    uint64_t before = allocations();
    engine_.loop.RunFixedSteps(500);
    if (allocations() == before) break;
  }
}

size_t BenchBattle::Objects() const { return engine_.loop.scene()->ObjectCount(); }
size_t BenchBattle::Colliders() const { return engine_.loop.scene()->physics().ColliderCount(); }
size_t BenchBattle::Contacts() const { return engine_.loop.scene()->physics().ContactCount(); }

int BenchBattle::Alive() const {
  int n = 0;
  for (const Ref<GameObject>& e : enemies_) n += e ? 1 : 0;
  return n;
}

}  // namespace th
