// The WebAssembly core's benchmark calls, for bench/bench-table.mjs under node: the same battle of
// a fixed size as the native benchmarks (app/BenchBattle.h), stepped and timed inside the core,
// and a battle kept alive whose frame snapshot the script reads and decodes as the page does.
//
//   th_bench_step(enemies, steps)   microseconds per fixed step, then colliders and contacts:
//                                   "step_us=… colliders=… contacts=…"
//   th_bench_frame_start(enemies)   builds the battle the two calls below read; 0 when done
//   th_bench_frame_advance()        one frame of 1/60 s of that battle
//   th_bench_frame()                its frame snapshot, as th_frame hands the page its own
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/BenchBattle.h"
#include "app/FrameSnapshot.h"
#include "content/DataLoader.h"
#include "platform/Log.h"

namespace {

std::shared_ptr<const th::GameContent> Content() {
  static std::shared_ptr<const th::GameContent> content = [] {
    th::Log::SetSink([](const std::string&) {});  // the analytics trail would drown the figures
    return std::make_shared<const th::GameContent>(th::LoadGameData("/data"));
  }();
  return content;
}

struct FrameBattle {
  std::unique_ptr<th::BenchBattle> battle;
  th::FrameSnapshot snapshot;
};

FrameBattle& Kept() {
  static FrameBattle kept;
  return kept;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* th_bench_step(int enemies, int steps) {
  static std::string result;
  Kept().battle.reset();  // one engine at a time
  th::BenchBattle battle(enemies, Content());
  double start = emscripten_get_now();
  for (int i = 0; i < steps; ++i) battle.Step();
  double perStep = (emscripten_get_now() - start) * 1000.0 / (steps > 0 ? steps : 1);
  char line[160];
  std::snprintf(line, sizeof line, "step_us=%.3f colliders=%zu contacts=%zu", perStep, battle.Colliders(),
                battle.Contacts());
  result = line;
  return result.c_str();
}

EMSCRIPTEN_KEEPALIVE int th_bench_frame_start(int enemies) {
  Kept().battle.reset();
  Kept().battle = std::make_unique<th::BenchBattle>(enemies, Content());
  return 0;
}

EMSCRIPTEN_KEEPALIVE int th_bench_frame_advance() {
  if (!Kept().battle) return 1;
  Kept().battle->engine().loop.Frame(1.0 / 60);
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* th_bench_frame() {
  static const std::string none = "null";
  if (!Kept().battle) return none.c_str();
  return Kept().snapshot.Write(Kept().battle->engine()).data();  // followed by a NUL
}

}  // extern "C"
