// thunderhold, the native program.
//
//   thunderhold check-data DIR
//       Loads and checks the data files; "ok: …" or the problem, naming the
//       file and the field.
//   thunderhold play-script FILE --save-dir DIR --seed N [--data DIR] [--record LOG]
//       Runs a scenario script against scene "Game" with the save in DIR/save.dat.
//   thunderhold sim --runs N --seed S --save-dir DIR [--json] [--data DIR] [--record LOG]
//       [--strategy none|greedy|balanced] [--revive yes|no] [--double yes|no] [--kits yes|no]
//       [--progression none|greedy|balanced] [--max-run-seconds S] [--max-waves N]
//       [--snapshot-after N,M,...] [--probe CATEGORY:INDEX:THUNDER]
//       Bot runs at full speed.
//   thunderhold replay LOG [--data DIR] [--print-state]
//       Plays a session recorded with --record back and prints "digest = HEX" of its final
//       state (the recording printed its own to standard error); status 1 if they differ.
//
// Exit status 2 for a malformed data file, a script that cannot run, or a bad
// command line. Standard output carries only what a command is asked to print;
// log lines go to standard error.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "app/DataDir.h"
#include "app/Recording.h"
#include "app/Replay.h"
#include "app/ScriptRunner.h"
#include "app/Sim.h"
#include "content/DataLoader.h"
#include "app/GameRegistry.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/FileSaveBackend.h"
#include "platform/ValueFormat.h"
#include "platform/WidgetInput.h"

namespace {

constexpr int kFailed = 2;

// A number of seconds in (0, most]: NaN and infinity are not durations.
CLI::Validator SecondsUpTo(double most) {
  return CLI::Validator(
      [most](std::string& text) -> std::string {
        double v = 0;
        if (!th::ParseDouble(text, v) || !(v > 0 && v <= most))
          return "must be a number of seconds above 0 and at most " + th::FormatDouble(most) + " (is " + text + ")";
        return "";
      },
      "SECONDS");
}
// A seed: decimal digits that a 64-bit unsigned number holds. "-1", "18446744073709551616" and
// "1e23" are refused rather than read as the largest seed.
CLI::Validator SeedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        uint64_t v = 0;
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (!digits || ec != std::errc() || end != text.data() + text.size())
          return "must be a whole number from 0 to 18446744073709551615 (is " + text + ")";
        return "";
      },
      "SEED");
}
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
    case A::Seconds: break;  // carries a number: set through the host's adSeconds
  }
}

int PlayScript(const std::string& file, const std::string& saveDir, uint64_t seed, const std::string& dataDir,
               const std::string& record, const Context& ctx) {
  // A directory, a device or a pipe is not a script: reading one would run nothing, or never end.
  std::error_code notRegular;
  if (!std::filesystem::is_regular_file(file, notRegular)) {
    std::cerr << "the script " << file << " is not a regular file\n";
    return kFailed;
  }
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
  th::Recording recording(record, engine, std::cerr);
  if (!recording.ok()) return kFailed;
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
  host.adSeconds = [&engine](double seconds) {
    engine.ads.settings.rewarded.lengthSeconds = seconds;
    engine.ads.settings.interstitial.lengthSeconds = seconds;
  };
  host.pointer = &engine.pointer;
  host.events = &engine.events;
  th::ScriptRunner runner(std::move(host), std::cout);
  int status = runner.Run(script.str(), std::cerr);
  if (!recording.Finish(fields) && status == 0) status = kFailed;
  // The engine's own end (the scene unloaded, the save written), taken here so that its last write
  // is known: as with sim, a script whose progress could not be kept has not done what it says.
  engine.loop.UnloadScene();
  engine.save.Flush();
  if (engine.save.HasUnsavedChanges()) {
    std::cerr << "play-script: the progress of this script was not saved: " << engine.save.Problem() << "\n";
    if (status == 0) status = kFailed;
  }
  return status;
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
  play->add_option("--seed", seed, "seed of the random source")->required()->check(SeedNumber());
  play->add_option("--data", dataDir, "data directory (default: beside the program, or found above here)");
  std::string playRecord;
  play->add_option("--record", playRecord, "write the session's input log to this file");

  th::SimOptions simOptions;
  std::string simDataDir;
  auto* sim = app.add_subcommand("sim", "Bot runs at full speed: start, let the tower fall, next; N times.");
  sim->add_option("--runs", simOptions.runs, "number of runs")->required()->check(CLI::Range(1, 1'000'000));
  sim->add_option("--seed", simOptions.seed, "seed of the random source")->required()->check(SeedNumber());
  sim->add_option("--save-dir", simOptions.saveDir, "directory of the save file (save.dat)")->required();
  sim->add_flag("--json", simOptions.json, "one JSON object per run");
  sim->add_option("--data", simDataDir, "data directory (default: beside the program, or found above here)");
  sim->add_option("--record", simOptions.record, "write the session's input log to this file");
  // How the bot plays; without these choices it only watches.
  const std::map<std::string, th::BotStrategy> strategies{
      {"none", th::BotStrategy::None}, {"greedy", th::BotStrategy::Greedy}, {"balanced", th::BotStrategy::Balanced}};
  const std::map<std::string, bool> yesNo{{"yes", true}, {"no", false}};
  sim->add_option("--strategy", simOptions.play.strategy, "in-run upgrades: none (default), greedy or balanced")
      ->transform(CLI::CheckedTransformer(strategies));
  sim->add_option("--revive", simOptions.play.revive, "press the revive in the countdown: yes or no (default)")
      ->transform(CLI::CheckedTransformer(yesNo));
  sim->add_option("--double", simOptions.play.doubleReward, "press the reward doubling: yes or no (default)")
      ->transform(CLI::CheckedTransformer(yesNo));
  sim->add_option("--kits", simOptions.play.tapKits, "tap the first-aid kits: yes or no (default)")
      ->transform(CLI::CheckedTransformer(yesNo));
  sim->add_option("--progression", simOptions.play.progression,
                  "between runs spend thunder and gems and take the newest map: none (default), greedy or balanced")
      ->transform(CLI::CheckedTransformer(strategies));
  sim->add_option("--max-run-seconds", simOptions.maxRunSeconds,
                  "real seconds a run may last before it is cut off and reported unfinished (default 10800)")
      ->check(SecondsUpTo(1e7));
  sim->add_option("--max-waves", simOptions.maxWaves,
                  "waves completed at which a run counts as endless and is cut off (default: no bound)")
      ->check(CLI::PositiveNumber);
  sim->add_option("--snapshot-after", simOptions.snapshotAfter,
                  "after each of these runs keep a copy of the save as SAVE-DIR/after-run-N.dat")
      ->delimiter(',');
  std::string probeText;
  sim->add_option("--probe", probeText,
                  "before the first run, add the workshop levels of one item that THUNDER buys "
                  "(CATEGORY:INDEX:THUNDER, e.g. atk:1:1000), without taking the thunder")
      ->check([](const std::string& v) {
        th::SimProbe p;
        return th::ParseProbe(v, p) ? std::string()
                                    : std::string("expected CATEGORY:INDEX:THUNDER with THUNDER above 0 and at most "
                                                  "1e30, e.g. atk:1:1000");
      });

  th::ReplayOptions replayOptions;
  std::string replayDataDir;
  auto* replay = app.add_subcommand("replay", "Play a recorded session back and print the digest of its end.");
  replay->add_option("LOG", replayOptions.log, "the input log (written with --record)")->required();
  replay->add_option("--data", replayDataDir, "data directory (default: beside the program, or found above here)");
  replay->add_flag("--print-state", replayOptions.printState, "print the state the digest is taken over");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help asked for is a success; a bad command line is not.
    return app.exit(e) == 0 ? 0 : kFailed;
  }

  try {
    if (*check) return CheckData(checkDir);
    if (*play) return PlayScript(scriptFile, saveDir, seed, dataDir, playRecord, ctx);
    if (*sim) {
      if (!probeText.empty()) th::ParseProbe(probeText, simOptions.probe);
      std::optional<th::GameData> data = LoadData(simDataDir, ctx);
      return data ? th::RunSim(simOptions, *data, std::cout, std::cerr) : kFailed;
    }
    if (*replay) {
      std::optional<th::GameData> data = LoadData(replayDataDir, ctx);
      return data ? th::RunReplay(replayOptions, *data, std::cout, std::cerr) : kFailed;
    }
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
