// The tools core's benchmark call, for bench/bench-table.mjs under node: the same battle of a
// fixed size as the native benchmarks (app/BenchBattle.h), stepped and timed inside the core.
//
//   th_bench_step(enemies, steps)   microseconds per fixed step, then colliders and contacts:
//                                   "step_us=… colliders=… contacts=…"
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/BenchBattle.h"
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

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* th_bench_step(int enemies, int steps) {
  static std::string result;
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

}  // extern "C"
