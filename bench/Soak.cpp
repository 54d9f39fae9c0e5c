// The soak: one run of at least 10,000 waves at the highest game speed, with a tower made to last
// by its save (every workshop level and unlock at the top, every card unlocked), sampled every 100
// waves: live objects in the scene and entities in all, routines and delayed calls, tweens, the
// recycled blocks, heap allocations per wave, resident memory, the mines on the ground and the wall
// time the steps take per 100 game seconds. Once the run is warm (its
// first tenth, and its first hundred waves at least) none of them may keep growing: the summary gives each one's least and most after
// the warm-up and how much the straight line through its samples rises over the run, and flags a
// figure whose line rises by more than 5% of its mean and more than its samples' scatter explains.
//
// It plays as a player who only watches: it starts the run and sets the speed through the buttons
// and taps nothing else, so the mines the tower leaves lie there until an enemy walks into one or
// a newer one takes the oldest's place. Game time is what the run is
// made of, so the frames are the longest the loop takes at once (a quarter of a real second, about
// 66 fixed steps at speed 5.25): large batches of fixed steps through the loop's own path, frame
// steps and real-time clocks included. TH_SOAK_WAVES sets another length; TH_SOAK_CSV=FILE writes
// every sample there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchContent.h"
#include "bench/HeapAllocations.h"
#include "combat/EnemyHealth.h"
#include "platform/BlockPool.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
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

// A player deep into the game: every upgrade bought in the workshop up to the level at which its
// value reaches its asset's maximum (or 60 levels for one that falls as it rises), every unlock step
// bought, every card unlocked, the tutorial done. (The values themselves know no maximum: far past
// those levels the knockback throws an enemy that is already attacking out of the gun's reach, and
// it stands there for ever, so its wave never ends.)
int DesignedTopLevel(const UpgradeData& u) {
  if (u.valueIncrement <= 0) return 60;
  return std::max(1, static_cast<int>((u.maxValue - u.initvalue) / u.valueIncrement));
}

std::string StrongSave(const GameData& data) {
  std::vector<SaveEntry> e;
  auto put = [&e](const std::string& key, int v) { e.push_back({key, SaveValue::Int(v)}); };
  auto levels = [&put](const char* key, const std::vector<UpgradeData>& items) {
    for (size_t i = 0; i < items.size(); ++i)
      put(SavedState::Indexed(key, static_cast<int>(i)), DesignedTopLevel(items[i]));
  };
  levels(SavedState::kAtkLevel, data.upgrades.atk);
  levels(SavedState::kDefLevel, data.upgrades.def);
  levels(SavedState::kUtilLevel, data.upgrades.util);
  put(SavedState::kAtkUnlocked, 4);
  put(SavedState::kDefUnlocked, 7);
  put(SavedState::kUtilUnlocked, 4);
  for (size_t i = 0; i < data.cards.cards.size(); ++i)
    put(SavedState::Indexed(SavedState::kCardStatus, static_cast<int>(i)), 1);
  put(SavedState::kCardUnlockCount, static_cast<int>(data.cards.cards.size()));
  put(SavedState::kTutorial, 1);
  put(SavedState::kCanShowMapTut, 0);
  put(SavedState::kOrbCount, SavedState::kMaxOrbs);
  return SaveFileFormat::Encode(e);
}

int MinesOnTheGround(Scene& scene) {
  int n = 0;
  for (GameObject* o : scene.roots()) n += o->tag == "mine" && !o->destroyed();
  return n;
}

// Game seconds a wave may last before the soak calls the run stuck (the longest waves take about a
// minute and a half).
constexpr double kLongestWave = 900;

// What is left of a wave that does not end: the enemies still alive and where they are.
std::string DescribeStuckWave(Scene& scene, const GameManager& gm) {
  char line[200];
  std::snprintf(line, sizeof line, "wave %d did not end in %.0f game seconds (%d of %d killed); left:",
                gm.waveCountTemp + 1, kLongestWave, gm.enemyKilledThisWave, gm.enemyPerWave);
  std::string text = line;
  for (GameObject* o : scene.roots()) {
    if (!o->GetComponent<EnemyHealth>()) continue;
    Vec3 p = o->position();
    std::snprintf(line, sizeof line, " %s at (%.1f, %.1f, %.1f)%s", o->name.c_str(), p.x, p.y, p.z,
                  o->activeInHierarchy() ? "" : " hidden");
    text += line;
  }
  return text;
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Sample {
  int wave = 0;
  double values[10] = {};
};
constexpr int kFigureCount = 10;
const char* const kFigures[kFigureCount] = {"scene objects", "entities",     "routines",
                                            "delayed calls", "tweens",       "pool blocks",
                                            "heap allocs per wave", "resident KiB", "mines on the ground",
                                            "wall ms per 100 game s"};

void BM_Soak(benchmark::State& state) {
  int waves = 10000;
  if (const char* w = std::getenv("TH_SOAK_WAVES")) waves = std::max(10, std::atoi(w));
  const int sampleEvery = std::min(100, std::max(1, waves / 100));  // waves (fewer for a short run)
  std::vector<Sample> samples;
  double gameSeconds = 0;
  bool fell = false;
  std::string stuck;
  auto wallStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Engine engine(std::make_unique<MemorySaveBackend>(StrongSave(BenchContent()->data)), 5);
    RegisterGameScene(engine.loop, BenchContent());
    engine.loop.LoadScene(kGameSceneName);
    WidgetInput input;
    for (int i = 0; i < 600 && !(UIManager::instance && input.Press(UIManager::instance->btnStart.get())); ++i)
      engine.loop.Frame(1.0 / 60);
    for (int i = 0; i < UIManager::kSpeedSteps; ++i) {
      engine.loop.Frame(1.0 / 60);
      input.Press(UIManager::instance->btnTimeUp.get());
    }
    // By handle: after a fall the scene reloads, and the next manager may take this one's memory.
    Ref<GameManager> run = GameManager::instance;
    GameManager* gm = run.get();
    if (!gm || !gm->isGameStart) {
      state.SkipWithError("the run did not start");
      return;
    }
    double startTime = engine.loop.time().time();
    uint64_t allocations = HeapAllocations();
    int nextSample = sampleEvery;
    int lastWave = gm->waveCountTemp;
    double waveBegan = engine.loop.time().time();
    auto sampleWall = std::chrono::steady_clock::now();
    double sampleGame = engine.loop.time().time();
    while (gm->waveCountTemp < waves) {
      engine.loop.Frame(GameLoop::kMaxFrame);
      if (!run || gm->isGameOver) {
        fell = true;
        break;
      }
      if (gm->waveCountTemp != lastWave) {
        lastWave = gm->waveCountTemp;
        waveBegan = engine.loop.time().time();
      } else if (engine.loop.time().time() - waveBegan > kLongestWave) {
        stuck = DescribeStuckWave(*engine.loop.scene(), *gm);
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
      s.values[6] = static_cast<double>(HeapAllocations() - allocations) / sampleEvery;
      s.values[7] = static_cast<double>(ResidentKiB());
      s.values[8] = static_cast<double>(MinesOnTheGround(scene));
      const auto now = std::chrono::steady_clock::now();
      const double game = engine.loop.time().time() - sampleGame;
      s.values[9] = game > 0 ? std::chrono::duration<double, std::milli>(now - sampleWall).count() * 100 / game : 0;
      sampleWall = now;
      sampleGame = engine.loop.time().time();
      allocations = HeapAllocations();
      samples.push_back(s);
      nextSample += sampleEvery;
      if (s.wave % 1000 == 0) std::fprintf(stderr, "soak: wave %d\n", s.wave);
    }
    gameSeconds = engine.loop.time().time() - startTime;
    if (!fell) fell = !run || gm->isGameOver;
  }

  if (const char* csv = std::getenv("TH_SOAK_CSV")) {  // every sample, for a closer look
    if (std::FILE* f = std::fopen(csv, "w")) {
      std::fprintf(f, "wave");
      for (const char* name : kFigures) std::fprintf(f, ",%s", name);
      std::fprintf(f, "\n");
      for (const Sample& s : samples) {
        std::fprintf(f, "%d", s.wave);
        for (double v : s.values) std::fprintf(f, ",%.0f", v);
        std::fprintf(f, "\n");
      }
      std::fclose(f);
    }
  }

  // After the warm-up: the least and the most of each figure, and the rise of the straight line
  // through its samples over the run, against the figure's mean.
  // The warm-up: the first tenth of the run, and at least its first hundred waves (the wave
  // schedule settles on its last step there).
  size_t warm = samples.size() / 10;
  while (warm < samples.size() && samples[warm].wave < 100) ++warm;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("\nsoak: %d waves, %.0f game seconds in %.0f s (%.0f game seconds per wall second)%s\n",
              samples.empty() ? 0 : samples.back().wave, gameSeconds, wall, wall > 0 ? gameSeconds / wall : 0.0,
              fell ? "; THE TOWER FELL" : "");
  bool grew = false;
  for (int f = 0; f < kFigureCount && samples.size() >= warm + 2; ++f) {
    double lo = 1e300, hi = -1e300, n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = warm; i < samples.size(); ++i) {
      double x = samples[i].wave, y = samples[i].values[f];
      lo = std::min(lo, y);
      hi = std::max(hi, y);
      n += 1;
      sx += x;
      sy += y;
      sxx += x * x;
      sxy += x * y;
    }
    double mean = sy / n, spanSq = n * sxx - sx * sx, slope = (n * sxy - sx * sy) / spanSq;
    double rise = slope * (samples.back().wave - samples[warm].wave);
    // A figure grows when its line rises by more than 5% of its mean and by clearly more than the
    // scatter of its samples could tilt it (three standard errors).
    double residual = 0;
    for (size_t i = warm; i < samples.size(); ++i) {
      double e = samples[i].values[f] - (mean + slope * (samples[i].wave - sx / n));
      residual += e * e;
    }
    double slopeError = n > 2 ? std::sqrt(residual / (n - 2) / (spanSq / n)) : 0;
    double riseError = slopeError * (samples.back().wave - samples[warm].wave);
    bool up = rise > 0.05 * std::fabs(mean) && rise > 3 * riseError && rise > 2;
    grew = grew || up;
    std::printf("  %-22s after wave %5d: min %10.0f  max %10.0f  mean %10.0f  rise over the run %+9.1f (+-%.1f)%s\n",
                kFigures[f], samples[warm].wave, lo, hi, mean, rise, riseError, up ? "  GROWS" : "");
  }
  std::fflush(stdout);
  state.counters["waves"] = samples.empty() ? 0 : samples.back().wave;
  state.counters["gameSeconds"] = gameSeconds;
  if (!stuck.empty()) {
    std::printf("soak: %s\n", stuck.c_str());
    state.SkipWithError("a wave did not end");
  } else if (fell) {
    state.SkipWithError("the tower fell before the last wave");
  } else if (grew) {
    state.SetLabel("GROWS");
  }
}
BENCHMARK(BM_Soak)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace th
