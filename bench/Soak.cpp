// The soak: one run of at least 10,000 waves at the highest game speed, with a tower made to last
// by its save (every workshop level and unlock high, every card unlocked), sampled every 100
// waves: live objects in the scene and entities in all, routines and delayed calls, tweens, the
// recycled blocks, heap allocations and resident memory. Once the run is warm (its first tenth)
// none of them may keep growing: the summary gives each one's least and most after the warm-up,
// and the run is flagged when the last half of the run holds more than the first half ever did.
//
// It plays as the bot does, through the start and speed buttons, then runs frames of 1/60 s at
// game speed 5.25 (about four fixed steps each). TH_SOAK_WAVES sets another length.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchContent.h"
#include "bench/HeapAllocations.h"
#include "platform/BlockPool.h"
#include "platform/Engine.h"
#include "platform/MemorySaveBackend.h"
#include "platform/SaveFileFormat.h"
#include "platform/Scene.h"
#include "platform/TweenRunner.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "run/SavedState.h"
#include "screens/UIManager.h"

namespace th {
namespace {

int kSampleEvery = 100;  // waves

// A player deep into the game: every upgrade's workshop level and every unlock step bought many
// times over (the values stop at their maximum), every card unlocked, the tutorial done.
std::string StrongSave() {
  std::vector<SaveEntry> e;
  auto put = [&e](const std::string& key, int v) { e.push_back({key, SaveValue::Int(v)}); };
  for (int i = 0; i < 12; ++i) put(SavedState::Indexed(SavedState::kAtkLevel, i), 1000);
  for (int i = 0; i < 16; ++i) put(SavedState::Indexed(SavedState::kDefLevel, i), 1000);
  for (int i = 0; i < 10; ++i) put(SavedState::Indexed(SavedState::kUtilLevel, i), 1000);
  put(SavedState::kAtkUnlocked, 4);
  put(SavedState::kDefUnlocked, 7);
  put(SavedState::kUtilUnlocked, 4);
  for (int i = 0; i < 21; ++i) put(SavedState::Indexed(SavedState::kCardStatus, i), 1);
  put(SavedState::kCardUnlockCount, 21);
  put(SavedState::kTutorial, 1);
  put(SavedState::kCanShowMapTut, 0);
  put(SavedState::kOrbCount, SavedState::kMaxOrbs);
  return SaveFileFormat::Encode(e);
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Sample {
  int wave = 0;
  double values[8] = {};
};
const char* const kFigures[8] = {"scene objects", "entities", "routines", "delayed calls",
                                 "tweens", "pool blocks", "heap allocs/100 waves", "resident KiB"};

void BM_Soak(benchmark::State& state) {
  int waves = 10000;
  if (const char* w = std::getenv("TH_SOAK_WAVES")) waves = std::max(10, std::atoi(w));
  kSampleEvery = std::min(100, std::max(1, waves / 100));
  std::vector<Sample> samples;
  double gameSeconds = 0;
  bool fell = false;
  for (auto _ : state) {
    Engine engine(std::make_unique<MemorySaveBackend>(StrongSave()), 5);
    RegisterGameScene(engine.loop, BenchContent());
    engine.loop.LoadScene(kGameSceneName);
    WidgetInput input;
    for (int i = 0; i < 600 && !(UIManager::instance && input.Press(UIManager::instance->btnStart.get())); ++i)
      engine.loop.Frame(1.0 / 60);
    for (int i = 0; i < UIManager::kSpeedSteps; ++i) {
      engine.loop.Frame(1.0 / 60);
      input.Press(UIManager::instance->btnTimeUp.get());
    }
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isGameStart) {
      state.SkipWithError("the run did not start");
      return;
    }
    double startTime = engine.loop.time().time();
    uint64_t allocations = HeapAllocations();
    int nextSample = kSampleEvery;
    const double frame = std::getenv("TH_SOAK_FRAME") ? std::atof(std::getenv("TH_SOAK_FRAME")) : 1.0 / 60;
    while (gm->waveCountTemp < waves) {
      engine.loop.Frame(frame);
      if (gm->isGameOver || GameManager::instance.get() != gm) {
        fell = true;
        break;
      }
      if (gm->waveCountTemp < nextSample) continue;
      Scene& scene = *engine.loop.scene();
      Sample s;
      s.wave = gm->waveCountTemp;
      s.values[0] = static_cast<double>(scene.ObjectCount());
      s.values[1] = static_cast<double>(Entity::LiveCount());
      s.values[2] = static_cast<double>(scene.routines().RoutineCount());
      s.values[3] = static_cast<double>(scene.routines().DelayedCallCount());
      s.values[4] = static_cast<double>(scene.tweens().LiveCount());
      s.values[5] = static_cast<double>(BlockPool::BlocksTaken());
      s.values[6] = static_cast<double>(HeapAllocations() - allocations);
      s.values[7] = static_cast<double>(ResidentKiB());
      allocations = HeapAllocations();
      samples.push_back(s);
      nextSample += kSampleEvery;
      if (std::getenv("TH_SOAK_PROGRESS")) {
        std::fprintf(stderr, "wave %d: game %.0f s, %.0f objects, enemies alive %d:", s.wave, engine.loop.time().time(), s.values[0], 0);
        std::map<std::string, int> names;  // TEMP
        for (GameObject* r : scene.roots()) ++names[r->name];
        for (auto& [n, c] : names) if (c > 5) std::fprintf(stderr, " %s=%d", n.c_str(), c);
        std::fprintf(stderr, "\n");
      }
    }
    gameSeconds = engine.loop.time().time() - startTime;
    if (!fell) fell = gm->isGameOver;
  }

  // After the warm-up: the least and the most of each figure, and whether the run's last half
  // went above the most of its first half.
  size_t warm = samples.size() / 10, half = warm + (samples.size() - warm) / 2;
  std::printf("\nsoak: %d waves sampled every %d, %.0f game seconds%s\n", samples.empty() ? 0 : samples.back().wave,
              kSampleEvery, gameSeconds, fell ? " (THE TOWER FELL)" : "");
  bool grew = false;
  for (int f = 0; f < 8 && half < samples.size(); ++f) {
    double lo = 1e300, hi = -1e300, firstHigh = -1e300, lastHigh = -1e300;
    for (size_t i = warm; i < samples.size(); ++i) {
      double v = samples[i].values[f];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      (i < half ? firstHigh : lastHigh) = std::max(i < half ? firstHigh : lastHigh, v);
    }
    // Resident memory may settle by a few pages; anything else must not rise above its first high.
    bool up = f == 7 ? lastHigh > firstHigh * 1.02 + 256 : lastHigh > firstHigh;
    grew = grew || up;
    std::printf("  %-22s after wave %5d: min %10.0f  max %10.0f   max of 1st half %10.0f, of 2nd half %10.0f%s\n",
                kFigures[f], samples[warm].wave, lo, hi, firstHigh, lastHigh, up ? "  GREW" : "");
  }
  std::fflush(stdout);
  state.counters["waves"] = samples.empty() ? 0 : samples.back().wave;
  state.counters["gameSeconds"] = gameSeconds;
  if (fell) {
    state.SkipWithError("the tower fell before the last wave");
  } else if (grew) {
    state.SetLabel("GREW");
  }
}
BENCHMARK(BM_Soak)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace th
