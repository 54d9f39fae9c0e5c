// The cost of the battle: one fixed step of a run with 10, 100 and 1000 live
// enemies, and a whole run played by the bot.
//
// The step benchmark builds the real scene "Game", starts a run and puts the
// enemies into it directly, a mix of all seven kinds on rings around the
// tower. The spawner is stopped, the tower cannot be hurt and the enemies cannot
// die, so the battle stays at that size: the enemies walk up and attack, the gun
// aims and fires, projectiles fly and hit, damage numbers and effects come and
// go. The figures are taken once that has settled, and once the scene's
// recycled memory has grown to the battle's peak: from then on a step must not
// allocate at all (the counted allocations are reported, and a step that keeps
// allocating is flagged). The colliders are counted too, so the summary can say
// how the step's cost grows with them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "app/Sim.h"
#include "bench/BenchContent.h"
#include "bench/HeapAllocations.h"
#include "cards/CardManager.h"
#include "combat/EnemyHealth.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/MemorySaveBackend.h"
#include "platform/PhysicsWorld.h"
#include "platform/WidgetInput.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"

namespace th {
namespace {

// A run with a fixed number of enemies that neither die nor hurt the tower.
class BattleOfSize {
 public:
  explicit BattleOfSize(int enemies) : engine_(std::make_unique<MemorySaveBackend>(), 1) {
    RegisterGameScene(engine_.loop, BenchContent());
    // The battle is stepped without frames: an interstitial after 45 s of play would suspend the
    // game for good (its own clock runs on frames), so none is shown here.
    engine_.ads.settings.interstitialsEnabled = false;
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
    for (int stretch = 0; stretch < 20; ++stretch) {
      uint64_t before = HeapAllocations();
      engine_.loop.RunFixedSteps(500);
      if (HeapAllocations() == before) break;
    }
  }

  void Step() { engine_.loop.RunFixedSteps(1); }
  size_t Objects() const { return engine_.loop.scene()->ObjectCount(); }
  size_t Colliders() const { return engine_.loop.scene()->physics().ColliderCount(); }
  size_t Contacts() const { return engine_.loop.scene()->physics().ContactCount(); }
  int Alive() const {
    int n = 0;
    for (const Ref<GameObject>& e : enemies_) n += e ? 1 : 0;
    return n;
  }

 private:
  Engine engine_;
  std::vector<Ref<GameObject>> enemies_;
};

void BM_FixedStep(benchmark::State& state) {
  BattleOfSize battle(static_cast<int>(state.range(0)));
  uint64_t allocationsBefore = HeapAllocations();
  for (auto _ : state) battle.Step();
  double allocations = static_cast<double>(HeapAllocations() - allocationsBefore);
  double steps = static_cast<double>(state.iterations());
  state.counters["enemies"] = battle.Alive();
  state.counters["objects"] = static_cast<double>(battle.Objects());
  state.counters["colliders"] = static_cast<double>(battle.Colliders());
  state.counters["contacts"] = static_cast<double>(battle.Contacts());
  state.counters["allocsPerStep"] = allocations / steps;
  // More than one allocation in a hundred steps is an allocation on the step's own path, not a
  // rare new peak of effects alive at once.
  if (allocations * 100 > steps) state.SetLabel("ALLOCATES");
}
BENCHMARK(BM_FixedStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One whole run from a fresh install: start, the tower fights alone until it
// falls, the revive declined, the next button. gameSecondsPerWallSecond is how
// much faster than real play the core simulates.
void BM_BotRun(benchmark::State& state) {
  double gameSeconds = 0, totalGameSeconds = 0;
  int waves = 0;
  for (auto _ : state) {
    Engine engine(std::make_unique<MemorySaveBackend>(), 1);
    FieldRegistry fields;
    RegisterGameScene(engine.loop, BenchContent());
    RegisterGameFields(fields, engine.loop);
    SimBot bot(engine, fields);
    SimRunReport r = bot.PlayRun(1, 3 * 3600.0);
    gameSeconds = r.gameSeconds;
    totalGameSeconds += r.gameSeconds;
    waves = r.waves;
  }
  state.counters["waves"] = waves;
  state.counters["gameSeconds"] = gameSeconds;
  state.counters["gameSecondsPerWallSecond"] = benchmark::Counter(totalGameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotRun)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace th
