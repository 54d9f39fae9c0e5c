// Arbitrary text as a scenario script, run against the real scene "Game" within a few game
// seconds: every command either runs or stops the script with "line N: …" on a line that
// exists; nothing crashes, nothing is undefined.
#include <algorithm>
#include <memory>
#include <sstream>

#include "app/GameRegistry.h"
#include "app/ScriptRunner.h"
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzInputs.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/MemorySaveBackend.h"
#include "platform/WidgetInput.h"

namespace th {

std::string CheckScriptRunInput(std::string_view text) {
  QuietLog quiet;
  Engine engine(std::make_unique<MemorySaveBackend>(), 1);
  FieldRegistry fields;
  RegisterGameScene(engine.loop, ShippedGame());
  RegisterGameFields(fields, engine.loop);
  WidgetInput widgets;
  AdService& ads = engine.ads;
  ScriptHost host{engine.loop, engine.save, fields, widgets, [&ads](ScriptCommand::AdAnswer a) {
                    using A = ScriptCommand::AdAnswer;
                    if (a == A::Fill || a == A::NoFill) {
                      ads.settings.fill = a == A::Fill;
                    } else {
                      ads.settings.finish = a == A::Finish;
                    }
                  }};
  host.pointer = &engine.pointer;
  host.events = &engine.events;
  std::ostringstream out, err;
  ScriptRunner runner(std::move(host), out);
  int status = 0;
  try {
    status = runner.Run(text, err, kFuzzScriptLimits);
  } catch (const std::exception& e) {
    return std::string("the runner let an exception out: ") + e.what();
  }
  if (status == 0) return err.str().empty() ? "" : "a script that ran wrote an error: " + err.str();
  if (status != ScriptRunner::kScriptFailed) return "status " + std::to_string(status);
  const std::string problem = err.str();
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  int line = 0;
  if (std::sscanf(problem.c_str(), "line %d: ", &line) != 1 || line < 1 || line > lines)
    return "a failed script does not name one of its lines: " + problem;
  return "";
}

}  // namespace th
