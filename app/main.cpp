// thunderhold, the native program.
//
//   thunderhold check-data DIR
//       Loads and checks the data files; "ok: …" or the problem, naming the
//       file and the field.
//   thunderhold play-script FILE --save-dir DIR --seed N [--data DIR] [--record LOG]
//   thunderhold play-script FILE --save-dir DIR --resume LOG [--data DIR] [--record LOG]
//       Runs a scenario script against scene "Game" with the save in DIR/save.dat; with
//       --resume, first goes on with the session LOG kept (app/SessionRebuild.h).
//   thunderhold sim --runs N --seed S --save-dir DIR [--json] [--data DIR] [--record LOG]
//       [--strategy none|greedy|balanced] [--revive yes|no] [--double yes|no] [--kits yes|no]
//       [--progression none|greedy|balanced] [--max-run-seconds S] [--max-waves N]
//       [--snapshot-after N,M,...] [--probe CATEGORY:INDEX:THUNDER] [--stop-after S] [--resume LOG]
//       Bot runs at full speed; --resume LOG stands in for --seed (app/Sim.h).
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
#include "app/SessionRebuild.h"
#include "app/ScriptRunner.h"
#include "app/Sim.h"
#include "content/DataLoader.h"
#include "app/GameRegistry.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/FileSaveBackend.h"
#include "platform/InputLog.h"
#include "platform/RegularFile.h"
#include "platform/Log.h"
#include "platform/StateDigest.h"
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

// The text of a kept input log, or nullopt after saying why not.
// Read as a save is: an ordinary file of bounded size, never a pipe waited on.
std::optional<std::string> ReadLog(const std::string& path) {
  th::RegularFileRead log = th::ReadRegularFile(path, th::InputLog::kMaxBytes);
  if (log.status != th::RegularFileRead::Status::Read) {
    std::cerr << "cannot read the input log " << (log.Failed() ? log.error : path + ": no such file") << "\n";
    return std::nullopt;
  }
  return std::move(log.bytes);
}

struct PlayOptions {
  std::string file, saveDir, dataDir, record, resume;
  uint64_t seed = 1;
};

int PlayScript(const PlayOptions& o, const Context& ctx) {
  const std::string& file = o.file;
  const std::string& saveDir = o.saveDir;
  const std::string& dataDir = o.dataDir;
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
  // A kept session to go on with: read whole before anything runs.
  std::unique_ptr<th::SessionRebuild> rebuild;
  if (!o.resume.empty()) {
    std::optional<std::string> log = ReadLog(o.resume);
    if (!log) return kFailed;
    try {
      rebuild = std::make_unique<th::SessionRebuild>(std::move(*log));
    } catch (const th::InputLogError& e) {
      std::cerr << "play-script: " << o.resume << ": " << e.what() << "\n";
      return kFailed;
    }
  }
  auto saveFile = (std::filesystem::path(saveDir) / "save.dat").string();
  std::unique_ptr<th::SaveBackend> backend = std::make_unique<th::FileSaveBackend>(saveFile);
  if (rebuild) backend = rebuild->Save(std::move(backend));
  th::Engine engine(std::move(backend), rebuild ? rebuild->seed() : o.seed);
  std::unique_ptr<th::Recording> recording;
  if (!rebuild) {
    recording = std::make_unique<th::Recording>(o.record, engine, std::cerr);
    if (!recording->ok()) return kFailed;
  }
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
  if (rebuild) {
    // The kept session's noted commands are script lines; they run as its script ran them.
    auto command = [&runner](const std::string& line) { runner.RunLine(line); };
    // The stopped session printed the game's debug lines once already.
    th::Log::Sink previousSink = th::Log::SetSink([](const std::string&) {});
    const std::string problem =
        rebuild->PlayAndCheck(engine, input, command, [&] { return th::StateDigest::Of(fields, engine); });
    th::Log::SetSink(previousSink);
    if (!problem.empty()) {
      std::cerr << "play-script: the kept session " << o.resume << " cannot be gone on with: " << problem
                << "; the save is left as it was\n";
      return kFailed;
    }
    if (rebuild->digest().empty()) std::cerr << "play-script: " << o.resume << " records no digest; going on unchecked\n";
    std::string error;
    if (!rebuild->Release(error)) std::cerr << "play-script: the save could not be written: " << error << "\n";
    runner.SkipEvents();
    recording = std::make_unique<th::Recording>(o.record, engine, std::cerr, rebuild->body());
    if (!recording->ok()) return kFailed;
  }
  std::string error;
  if (!engine.events.OpenFile((std::filesystem::path(saveDir) / "events.jsonl").string(), error))
    std::cerr << "analytics file not written: " << error << "\n";
  int status = runner.Run(script.str(), std::cerr);
  if (!recording->Finish(fields) && status == 0) status = kFailed;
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

  PlayOptions playOptions;
  auto* play = app.add_subcommand("play-script", "Run a scenario script against scene \"Game\".");
  play->add_option("FILE", playOptions.file, "the script")->required();
  play->add_option("--save-dir", playOptions.saveDir, "directory of the save file (save.dat)")->required();
  auto* playSeed = play->add_option("--seed", playOptions.seed, "seed of the random source")->check(SeedNumber());
  play->add_option("--data", playOptions.dataDir, "data directory (default: beside the program, or found above here)");
  play->add_option("--record", playOptions.record, "write the session's input log to this file");
  // A kept session has its own seed: --resume stands in for --seed, and one of them is needed.
  auto* playResume = play->add_option("--resume", playOptions.resume,
                                      "first go on with the session this input log kept (its seed, its save at the "
                                      "start, its inputs), checked against the digest it recorded");
  playResume->excludes(playSeed);

  th::SimOptions simOptions;
  std::string simDataDir;
  auto* sim = app.add_subcommand("sim", "Bot runs at full speed: start, let the tower fall, next; N times.");
  sim->add_option("--runs", simOptions.runs, "number of runs")->required()->check(CLI::Range(1, 1'000'000));
  auto* simSeed = sim->add_option("--seed", simOptions.seed, "seed of the random source")->check(SeedNumber());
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
  sim->add_option("--stop-after", simOptions.stopAfterSeconds,
                  "stop the session where it stands after this many real seconds (a --record log ends there)")
      ->check(SecondsUpTo(1e7));
  auto* simResume = sim->add_option("--resume", simOptions.resume,
                                    "go on with the session this input log kept (its seed and its save at the start "
                                    "stand in for --seed and the save folder's), checked against its digest");
  simResume->excludes(simSeed);
  std::string probeText;
  auto* simProbe = sim->add_option("--probe", probeText,
                  "before the first run, add the workshop levels of one item that THUNDER buys "
                  "(CATEGORY:INDEX:THUNDER, e.g. atk:1:1000), without taking the thunder")
      ->check([](const std::string& v) {
        th::SimProbe p;
        return th::ParseProbe(v, p) ? std::string()
                                    : std::string("expected CATEGORY:INDEX:THUNDER with THUNDER above 0 and at most "
                                                  "1e30, e.g. atk:1:1000");
      });
  simProbe->excludes(simResume);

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
    if (*play) {
      if (playSeed->count() == 0 && playResume->count() == 0) {
        std::cerr << "play-script: --seed is required (or --resume LOG, whose session has its seed)\n";
        return kFailed;
      }
      return PlayScript(playOptions, ctx);
    }
    if (*sim) {
      if (simSeed->count() == 0 && simResume->count() == 0) {
        std::cerr << "sim: --seed is required (or --resume LOG, whose session has its seed)\n";
        return kFailed;
      }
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
