// thunderhold, the native program.
//
//   thunderhold check-data DIR
//       Loads and checks the data files; "ok: …" or the problem, naming the
//       file and the field.
//   thunderhold play-script FILE --save-dir DIR --seed N [--data DIR]
//       Runs a scenario script against scene "Game" with the save in DIR/save.dat.
//
// Exit status 2 for a malformed data file, a script that cannot run, or a bad
// command line. Standard output carries only what a command is asked to print;
// log lines go to standard error.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "app/DataDir.h"
#include "app/ScriptRunner.h"
#include "app/Sim.h"
#include "content/DataLoader.h"
#include "app/GameRegistry.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/FileSaveBackend.h"
#include "platform/WidgetInput.h"

namespace {

constexpr int kFailed = 2;
// In scripts a shown advertisement ends within one real second.
constexpr double kScriptAdSeconds = 1.0;

struct Context {
  std::string executable;
};

// Loads the data or says why not; nullopt after writing the problem to stderr.
std::optional<th::GameData> LoadData(const std::string& given, const Context& ctx) {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  std::optional<std::string> dir = th::FindDataDir(given, ctx.executable, cwd);
  if (!dir) {
    std::cerr << "no data directory: none beside the program and no data/upgrades.json above " << cwd
              << "; give one with --data DIR\n";
    return std::nullopt;
  }
  try {
    return th::LoadGameData(*dir);
  } catch (const th::DataError& e) {
    std::cerr << e.what() << "\n";
    return std::nullopt;
  }
}

int CheckData(const std::string& dir) {
  try {
    th::GameData data = th::LoadGameData(dir);
    std::cout << "ok: " << dir << " (" << data.upgrades.atk.size() + data.upgrades.def.size() + data.upgrades.util.size()
              << " upgrades, " << data.cards.cards.size() << " cards, " << data.maps.size() << " maps)\n";
    return 0;
  } catch (const th::DataError& e) {
    std::cerr << e.what() << "\n";
    return kFailed;
  }
}

// The simulated provider behaves as the data configures it, except that in
// scripts a shown advertisement ends within one real second.
void ApplyAdSettings(th::AdService& ads, const th::AdServiceSettings& s) {
  ads.settings.rewarded.fillRate = s.rewardedFillRate;
  ads.settings.interstitial.fillRate = s.interstitialFillRate;
  ads.settings.rewarded.lengthSeconds = std::min<double>(s.rewardedSeconds, kScriptAdSeconds);
  ads.settings.interstitial.lengthSeconds = std::min<double>(s.interstitialSeconds, kScriptAdSeconds);
  ads.settings.rewardLockClearSeconds = s.rewardLockSeconds;
}

// The simulated provider's answers as scripts set them.
void SetAdAnswer(th::AdService& ads, th::ScriptCommand::AdAnswer answer) {
  using A = th::ScriptCommand::AdAnswer;
  switch (answer) {
    case A::Fill:
      ads.settings.fill = true;
      ads.settings.rewarded.fillRate = 1.0;
      ads.settings.interstitial.fillRate = 1.0;
      break;
    case A::NoFill: ads.settings.fill = false; break;
    case A::Finish: ads.settings.finish = true; break;
    case A::Abandon: ads.settings.finish = false; break;
  }
}

int PlayScript(const std::string& file, const std::string& saveDir, uint64_t seed, const std::string& dataDir,
               const Context& ctx) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read the script " << file << "\n";
    return kFailed;
  }
  std::stringstream script;
  script << in.rdbuf();

  std::optional<th::GameData> data = LoadData(dataDir, ctx);
  if (!data) return kFailed;

  std::error_code ec;
  std::filesystem::create_directories(saveDir, ec);
  if (ec) {
    std::cerr << "cannot create the save directory " << saveDir << ": " << ec.message() << "\n";
    return kFailed;
  }
  auto saveFile = (std::filesystem::path(saveDir) / "save.dat").string();
  th::Engine engine(std::make_unique<th::FileSaveBackend>(saveFile), seed);
  std::string error;
  if (!engine.events.OpenFile((std::filesystem::path(saveDir) / "events.jsonl").string(), error))
    std::cerr << "analytics file not written: " << error << "\n";
  ApplyAdSettings(engine.ads, data->scene.adService);

  th::FieldRegistry fields;
  th::RegisterGameScene(engine.loop, *data);
  th::RegisterGameFields(fields, engine.loop);
  th::WidgetInput input;
  th::ScriptHost host{engine.loop, engine.save, fields, input,
                      [&engine](th::ScriptCommand::AdAnswer a) { SetAdAnswer(engine.ads, a); }};
  host.pointer = &engine.pointer;
  host.events = &engine.events;
  th::ScriptRunner runner(std::move(host), std::cout);
  int status = runner.Run(script.str(), std::cerr);
  // The engine unloads the scene and writes the save as it ends.
  return status;
}

int NotYetAvailable(const char* command) {
  std::cerr << command << ": not yet available\n";
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  Context ctx{th::ExecutablePath(argc > 0 ? argv[0] : nullptr)};
  CLI::App app{"Thunderhold, the native program: data checks and scenario scripts."};
  app.require_subcommand(1);

  std::string checkDir;
  auto* check = app.add_subcommand("check-data", "Load and check the data files in DIR.");
  check->add_option("DIR", checkDir, "data directory")->required();

  std::string scriptFile, saveDir, dataDir;
  uint64_t seed = 1;
  auto* play = app.add_subcommand("play-script", "Run a scenario script against scene \"Game\".");
  play->add_option("FILE", scriptFile, "the script")->required();
  play->add_option("--save-dir", saveDir, "directory of the save file (save.dat)")->required();
  play->add_option("--seed", seed, "seed of the random source")->required();
  play->add_option("--data", dataDir, "data directory (default: beside the program, or found above here)");

  th::SimOptions simOptions;
  std::string simDataDir;
  auto* sim = app.add_subcommand("sim", "Bot runs at full speed: start, let the tower fall, next; N times.");
  sim->add_option("--runs", simOptions.runs, "number of runs")->required();
  sim->add_option("--seed", simOptions.seed, "seed of the random source")->required();
  sim->add_option("--save-dir", simOptions.saveDir, "directory of the save file (save.dat)")->required();
  sim->add_flag("--json", simOptions.json, "one JSON object per run");
  sim->add_option("--data", simDataDir, "data directory (default: beside the program, or found above here)");
  auto* replay = app.add_subcommand("replay", "Replay a recorded run (not yet available).");
  replay->allow_extras();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help asked for is a success; a bad command line is not.
    return app.exit(e) == 0 ? 0 : kFailed;
  }

  try {
    if (*check) return CheckData(checkDir);
    if (*play) return PlayScript(scriptFile, saveDir, seed, dataDir, ctx);
    if (*sim) {
      std::optional<th::GameData> data = LoadData(simDataDir, ctx);
      return data ? th::RunSim(simOptions, *data, std::cout, std::cerr) : kFailed;
    }
    if (*replay) return NotYetAvailable("replay");
  } catch (const th::DataError& e) {
    // The scene builder may find a problem the loader could not.
    std::cerr << e.what() << "\n";
    return kFailed;
  } catch (const std::exception& e) {
    std::cerr << "internal error: " << e.what() << "\n";
    return 1;
  }
  return kFailed;
}
