// The WebAssembly core's tools, in the tools build only (thunderhold_tools): the browser suite
// and the benchmarks drive the live game with scenario-script lines and play the bot's runs.
// The page's own build leaves them out, and with them the script runner, the field registry
// and the bot.
//
//   th_script(text)               runs scenario-script lines on the live game, returns their output
//                                 ("print GameManager.coinAmount", "call …")
//   th_bench_sim(runs, seed)      the bot's whole runs from a fresh save held in memory, as
//                                 `thunderhold sim` plays them: the report lines and "digest = HEX"
//                                 (bench/bench-table.mjs, the smoke check); more in app/wasm_bench.cpp
#include <emscripten/emscripten.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/BridgeInput.h"
#include "app/GameRegistry.h"
#include "app/ScriptRunner.h"
#include "app/Sim.h"
#include "app/WasmSession.h"
#include "content/DataLoader.h"
#include "platform/FieldRegistry.h"
#include "platform/MemorySaveBackend.h"

namespace {

// The fields scripts read, made on the first script of each game.
struct ScriptFields {
  std::unique_ptr<th::FieldRegistry> fields;
  unsigned game = 0;
};

ScriptFields& Fields() {
  static ScriptFields f;
  return f;
}

// The fields of the game that runs now, registered anew for each game.
const th::FieldRegistry& GameFields() {
  th::WasmSession& s = th::S();
  ScriptFields& f = Fields();
  if (!f.fields || f.game != s.games) {
    f.fields = std::make_unique<th::FieldRegistry>();
    f.game = s.games;
    th::RegisterGameFields(*f.fields, s.engine->loop);
  }
  return *f.fields;
}

// A command a kept log noted, run as th_script ran it when it was recorded.
void RunNotedCommand(const std::string& line) {
  th::WasmSession& s = th::S();
  std::ostringstream out;
  th::ScriptRunner runner(th::ScriptHost{s.engine->loop, s.engine->save, GameFields(), s.widgets, {}, {}}, out);
  runner.RunLine(line);
}

// The tools core rebuilds kept runs whose scripts changed the game by name.
[[maybe_unused]] const bool kRunsNotedCommands = (th::S().runCommand = RunNotedCommand, true);

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* th_script(const char* text) {
  th::WasmSession& s = th::S();
  s.text.clear();
  if (!s.engine) return s.text.c_str();
  th::Guarded([&] {
    th::AdService& ads = s.engine->ads;
    auto answer = [&ads](th::ScriptCommand::AdAnswer a) {
      using A = th::ScriptCommand::AdAnswer;
      if (a == A::Fill || a == A::NoFill) {
        ads.settings.fill = a == A::Fill;
      } else {
        ads.FinishShown(a == A::Finish);
      }
    };
    std::ostringstream out, err;
    th::ScriptRunner runner(th::ScriptHost{s.engine->loop, s.engine->save, GameFields(), s.widgets, answer, {}}, out);
    runner.Run(text, err);
    s.text = out.str() + err.str();
  });
  return s.text.c_str();
}

// The same runs as the native program's `sim --runs N --seed S` from a fresh save, so the benchmark
// can set this core's speed beside the native one's and check that both come to the same digest.
// Not while a game runs: the bot plays in an engine of its own.
EMSCRIPTEN_KEEPALIVE const char* th_bench_sim(int runs, double seed) {
  static std::string result;
  result.clear();
  if (th::S().engine) return result.c_str();
  th::Guarded([&] {
    th::GameData data = th::LoadGameData("/data");
    th::SimOptions options;
    options.runs = runs;
    options.seed = th::BridgeInput::Seed(seed);
    options.saveDir = "/tmp/th-bench-sim";
    options.record = "/tmp/th-bench-sim.log";  // its end carries the digest
    options.openSave = [] { return std::make_unique<th::MemorySaveBackend>(); };  // as the native bench
    std::error_code ec;
    std::filesystem::remove_all(options.saveDir, ec);
    std::ostringstream out, err;
    th::RunSim(options, data, out, err);
    result = out.str() + err.str();
  });
  return result.c_str();
}

}  // extern "C"
