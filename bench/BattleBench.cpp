// The cost of the battle: one fixed step of a run with 10, 100 and 1000 live
// enemies, and a whole run played by the bot.
//
// The step benchmark plays app/BenchBattle.h's battle of a fixed size (the
// WebAssembly core's th_bench_step plays the same one). The figures are taken
// once it has settled, and once the scene's recycled memory has grown to the
// battle's peak: from then on a step must not allocate at all (the counted
// allocations are reported, and a step that keeps allocating is flagged). The colliders are counted too, so the summary can say
// how the step's cost grows with them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/BenchBattle.h"
#include "app/GameRegistry.h"
#include "app/Sim.h"
#include "bench/BenchContent.h"
#include "bench/HeapAllocations.h"
#include "cards/CardManager.h"
#include "combat/EnemyHealth.h"
#include "content/DataLoader.h"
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

void BM_FixedStep(benchmark::State& state) {
  BenchBattle battle(static_cast<int>(state.range(0)), BenchContent(), HeapAllocations);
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

// The bot session the WebAssembly core's th_bench_sim plays: `sim --runs 3 --seed 1` from a fresh
// save held in memory, the data files read as part of it. Its label is the digest it ends on.
void BM_SimSession(benchmark::State& state) {
  std::string digest;
  double totalGameSeconds = 0;
  std::string dir = std::filesystem::temp_directory_path() / ("th-bench-sim-" + std::to_string(::getpid()));
  for (auto _ : state) {
    SimOptions options;
    options.runs = 3;
    options.seed = 1;
    options.saveDir = dir;
    options.record = dir + "/session.log";  // its end carries the digest
    options.openSave = [] { return std::make_unique<MemorySaveBackend>(); };
    std::ostringstream out, err;
    RunSim(options, LoadGameData(BenchDataDir()), out, err);
    std::smatch m;
    std::string text = out.str() + err.str();
    if (std::regex_search(text, m, std::regex("digest = ([0-9a-f]{16})"))) digest = m[1].str();
    static const std::regex kGameSeconds("game ([0-9.]+) s");
    for (std::sregex_iterator it(text.begin(), text.end(), kGameSeconds), end; it != end; ++it)
      totalGameSeconds += std::stod((*it)[1].str());
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.counters["gameSecondsPerWallSecond"] = benchmark::Counter(totalGameSeconds, benchmark::Counter::kIsRate);
  state.SetLabel("digest " + digest);
}
// Per wall second, as the WebAssembly core's session is timed (a rate is per CPU second otherwise).
BENCHMARK(BM_SimSession)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace th
