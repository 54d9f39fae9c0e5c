#pragma once
// Runs a scenario script against the real game loop: loads the scene, steps
// and advances time, sets the simulated advertisement provider's answers,
// presses widgets and taps the world as a finger would, writes saved keys and
// fields, calls operations, and prints queries, one line each: "NAME = VALUE"
// with NAME as the command wrote it, and the analytics events sent, one
// "event NAME key=value …" line each. Nothing else goes to the output stream.
//
// The whole script is checked first (shape of every line, names of classes,
// fields and operations), so a typo stops it before anything runs. A problem
// stops the script with exit status 2 and one line naming the script line.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/ScriptParser.h"
#include "platform/EventReporter.h"
#include "platform/FieldRegistry.h"
#include "platform/GameLoop.h"
#include "platform/PointerInput.h"
#include "platform/SaveStore.h"
#include "platform/WidgetInput.h"

namespace th {

// What a script drives. The program wires it to the engine; tests to a small scene.
struct ScriptHost {
  GameLoop& loop;
  SaveStore& save;
  const FieldRegistry& fields;
  WidgetInput& input;
  // Sets the simulated advertisement provider's answer for the next requests
  // (fill, nofill) or the next shown advertisement (finish, abandon).
  std::function<void(ScriptCommand::AdAnswer)> ads;
  // Sets how long the next shown advertisements last (`ads seconds`); none: the command is refused.
  std::function<void(double seconds)> adSeconds = {};
  // The scene `load` and `reload` build.
  std::string sceneName = "Game";
  // The world's pointer, which a tap that misses every widget reaches; none: such taps do nothing.
  PointerInput* pointer = nullptr;
  // The analytics sink `print-events` reads; none: the command is refused.
  const EventReporter* events = nullptr;
};

class ScriptRunner {
 public:
  static constexpr int kScriptFailed = 2;

  ScriptRunner(ScriptHost host, std::ostream& out);

  // Checks and runs a whole script. Returns 0, or kScriptFailed after writing
  // "line N: problem: text" to err.
  // `limits` bound how much the script may play (app/ScriptParser.h).
  int Run(std::string_view script, std::ostream& err, const ScriptLimits& limits = {});

  // Checks one parsed command against the registry; throws ScriptError.
  void Check(const ScriptCommand& c) const;
  // Runs one parsed command; throws ScriptError.
  void Execute(const ScriptCommand& c);
  // Checks and runs one script line, as a command a kept log noted is run again when its session
  // is rebuilt; a blank or comment line does nothing. Throws ScriptError.
  void RunLine(std::string_view line);
  // The events reported so far count as printed: a rebuilt session's events were printed by the
  // session that was stopped, so `print-events` begins after them.
  void SkipEvents() {
    if (host_.events) eventsPrinted_ = host_.events->reportedCount();
  }

 private:
  void Print(const ScriptCommand& c);
  void PrintWidget(const ScriptCommand& c, GameObject* widget);
  void PrintSave(const ScriptCommand& c);
  void SaveSet(const ScriptCommand& c);
  void Load(const ScriptCommand& c);
  void Input(const ScriptCommand& c);
  void Tap(const ScriptCommand& c, Vec2 point);
  void TapObject(const ScriptCommand& c);
  void PrintCount(const ScriptCommand& c);
  void PrintEvents(const ScriptCommand& c);
  GameObject* Widget(const ScriptCommand& c) const;
  void Emit(const std::string& name, const std::string& value);
  [[noreturn]] static void Fail(const ScriptCommand& c, const std::string& problem);

  ScriptHost host_;
  std::ostream& out_;
  uint64_t eventsPrinted_ = 0;  // sequence number of the last event print-events wrote
};

}  // namespace th
