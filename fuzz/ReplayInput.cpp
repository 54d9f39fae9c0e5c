// Arbitrary bytes as an input log: read, and when they read, played back against the real scene
// "Game" within a few seconds. The reader refuses a malformed log with an InputLogError on a line
// that exists; a log that reads replays or stops with an InputLogError; nothing else comes out.
#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

#include "app/GameRegistry.h"
#include "app/ScriptRunner.h"
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzInputs.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/InputReplay.h"
#include "platform/MemorySaveBackend.h"
#include "platform/SaveFileFormat.h"
#include "platform/WidgetInput.h"

namespace th {

std::string CheckReplayInput(std::string_view log) {
  const int lines = 1 + static_cast<int>(std::count(log.begin(), log.end(), '\n'));
  ReplayLimits limits;
  limits.totalSeconds = kFuzzScriptLimits.totalSeconds;
  limits.frameLength = 0.25;
  std::unique_ptr<InputReplay> replay;
  try {
    replay = std::make_unique<InputReplay>(log, limits);
  } catch (const InputLogError& e) {
    if (e.line() < 0 || e.line() > lines) return "error on line " + std::to_string(e.line()) + " of " + std::to_string(lines);
    return "";
  } catch (const std::exception& e) {
    return std::string("the reader threw something other than InputLogError: ") + e.what();
  }
  // The save at the start reads back whole, one entry per key.
  SaveFileContents decoded = SaveFileFormat::Decode(replay->SaveFile());
  std::set<std::string> keys;
  for (const SaveEntry& e : replay->save()) keys.insert(e.key);
  if (decoded.entries.size() != keys.size()) return "the log's save does not read back whole";

  QuietLog quiet;
  Engine engine(std::make_unique<MemorySaveBackend>(replay->SaveFile()), replay->seed());
  FieldRegistry fields;
  RegisterGameScene(engine.loop, ShippedGame());
  RegisterGameFields(fields, engine.loop);
  WidgetInput widgets;
  std::ostringstream scriptOut;
  ScriptRunner runner(ScriptHost{engine.loop, engine.save, fields, widgets, nullptr}, scriptOut);
  auto command = [&runner](const std::string& line) {
    std::optional<ScriptCommand> c = ParseScriptLine(line, 1, kFuzzScriptLimits);
    if (!c) return;
    runner.Check(*c);
    runner.Execute(*c);
  };
  try {
    replay->Play(engine, widgets, command);
  } catch (const InputLogError& e) {
    if (e.line() < 1 || e.line() > lines) return "replay error on line " + std::to_string(e.line());
  } catch (const std::exception& e) {
    return std::string("the replay threw something other than InputLogError: ") + e.what();
  }
  return "";
}

}  // namespace th
