/*
 * Plays a recorded log back into a final state and judges that state by its digest. The log is
 * read and parsed before any engine exists; then a scoped engine gets the scene, the fields and a
 * script runner, and the replay drives them. The digest is taken while that engine is still alive,
 * and the result starts at 0 and becomes 2 on drift or 1 on a different digest.
 */
#include "app/Replay.h"

#include <memory>
#include <ostream>
#include <sstream>

#include "app/GameRegistry.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/InputLog.h"
#include "platform/InputReplay.h"
#include "platform/Log.h"
#include "platform/MemorySaveBackend.h"
#include "platform/RegularFile.h"
#include "platform/StateDigest.h"
#include "platform/WidgetInput.h"

namespace th {

int RunReplay(const ReplayOptions& options, const GameData& data, std::ostream& out, std::ostream& err) {
  // Read as a save is: an ordinary file of bounded size, never a pipe waited on or a device
  // read without end.
  RegularFileRead log = ReadRegularFile(options.log, InputLog::kMaxBytes);
  if (log.status != RegularFileRead::Status::Read) {
    err << "replay: cannot read the input log "
        << (log.Failed() ? log.error : options.log + ": no such file") << "\n";
    return 2;
  }
  std::unique_ptr<InputReplay> replay;
  try {
    replay = std::make_unique<InputReplay>(log.bytes);
  } catch (const InputLogError& e) {
    err << "replay: " << options.log << ": " << e.what() << "\n";
    return 2;
  }
  if (!replay->complete()) err << "replay: the log has no end line (the session was cut short); replaying what is there\n";

  // The game's debug lines would drown the answer, as in the bot's runs.
  Log::Sink previousSink = Log::SetSink([](const std::string&) {});
  int status = 0;
  {
    Engine engine(std::make_unique<MemorySaveBackend>(replay->SaveFile()), replay->seed());
    FieldRegistry fields;
    RegisterGameScene(engine.loop, data);
    RegisterGameFields(fields, engine.loop);
    WidgetInput widgets;
    // The noted commands are script lines (`set`, `call`); they run as the script ran them.
    std::ostringstream scriptOut;
    ScriptRunner runner(ScriptHost{engine.loop, engine.save, fields, widgets, nullptr, {}}, scriptOut);
    // A blank or comment line parses to nothing and is passed over; any other command goes through
    // Check before Execute.
    auto command = [&runner](const std::string& line) {
      std::optional<ScriptCommand> c = ParseScriptLine(line, 1);
      if (!c) return;
      runner.Check(*c);
      runner.Execute(*c);
    };
    try {
      replay->Play(engine, widgets, command);
    } catch (const InputLogError& e) {
      err << "replay: " << options.log << ": " << e.what() << "\n";
      status = 2;
    }
    // After a drift the state belongs to some point partway through the log, so no digest is
    // printed for it.
    if (status == 0) {
      // The lines are gathered once for both uses, so what --print-state shows is exactly what the
      // digest covers.
      std::vector<std::string> lines = StateDigest::Lines(fields, engine);
      if (options.printState) {
        for (const std::string& line : lines) out << line << "\n";
      }
      std::string digest = StateDigest::Hash(lines);
      out << "digest = " << digest << "\n";
      if (!replay->digest().empty() && replay->digest() != digest) {
        err << "replay: the final state differs from the recorded one (recorded digest " << replay->digest()
            << ")\n";
        status = 1;
      }
    }
  }
  // The block above has already destroyed the engine, so whatever its teardown logs still goes to
  // the silent sink.
  Log::SetSink(previousSink);
  return status;
}

}  // namespace th
