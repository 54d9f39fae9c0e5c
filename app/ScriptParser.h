#pragma once
// The scenario script language: one command per line, "#" starts a comment
// (at the start of a line or after a blank, outside quotes), blank lines are
// skipped. The parser checks each line's shape; whether the classes, fields
// and operations it names exist is the runner's business.
//
//   load | reload
//   save-set KEY int|float VALUE        print-save KEY int|float
//   steps N                             advance SECONDS
//   set Class.field[i] VALUE            (VALUE: the rest of the line; "…" keeps blanks)
//   print Class.field[i] | Class.field.size | WIDGET.text|shown|visible|interactable|fill|color
//   call Class.Operation ARG…           (an ARG in "…" may hold blanks)
//   press|down|up|exit WIDGET           tap X Y
//   tap-object NAME                     print-count NAME
//   print-events
//   ads fill|nofill|finish|abandon      ads seconds SECONDS
//
// WIDGET is Class.field or Class.field[i], optionally followed by child
// positions: UIManager.panelLastChance/0/3. The language grows by new commands
// and new queries only; what a line means never changes.
//
// `tap X Y` is a finger's tap at a screen point (reference pixels, origin
// bottom left): on the topmost widget there, or, when no widget is there, on
// the world behind (the pointer goes down and up at the point within one
// frame, and the next frame's fixed steps see it). `tap-object NAME` taps
// where the main camera shows the first shown object of that name (its
// position projected to the screen), exactly as `tap X Y` at that point.
// `ads seconds SECONDS` sets how long the next shown advertisements last
// (rewarded and interstitial). While a full-screen advertisement shows the game
// stands still: `steps N` takes no step then, and `advance` runs only the
// advertisement's own clock until it closes.
// `print-count NAME` prints "NAME = N", the number of shown objects of that
// name in the scene (first-aid kits, mines, enemies). `print-events` prints
// the analytics events reported since the previous `print-events` (or since
// the start), one line each, in order: "event NAME key=value key=value …",
// keys in their order, values in the value format.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldRegistry.h"
#include "platform/Math.h"

namespace th {

// A line that cannot be run. what() is the problem; line and text say where.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, std::string text, const std::string& problem)
      : std::runtime_error(problem), line_(line), text_(std::move(text)) {}
  int line() const { return line_; }
  const std::string& text() const { return text_; }

 private:
  int line_;
  std::string text_;
};

// What a print asks of its target.
enum class Query { Value, Size, Text, Shown, Visible, Interactable, Fill, Color };

// Class.field[i]/c/c.query as written.
struct ScriptTarget {
  FieldAddress field;          // for call: className and the operation in field
  std::vector<int> children;   // child positions below the field's object
  Query query = Query::Value;  // what a print reads
  bool IsWidgetQuery() const { return query != Query::Value && query != Query::Size; }
};

struct ScriptCommand {
  enum class Verb {
    Load, Reload, SaveSet, PrintSave, Steps, Advance, Set, Print, Call, Press, Down, Up, Exit, Tap, Ads,
    TapObject, PrintCount, PrintEvents
  };
  enum class SaveType { Int, Float };
  enum class AdAnswer { Fill, NoFill, Finish, Abandon, Seconds };

  Verb verb = Verb::Load;
  int line = 0;
  std::string text;  // the line as written, for messages

  std::string name;  // what a print echoes: the target or key as written (tap-object: the object's name)
  ScriptTarget target;
  std::string key;  // save-set, print-save
  SaveType saveType = SaveType::Int;
  std::string value;              // set, save-set
  std::vector<std::string> args;  // call
  int steps = 0;
  double seconds = 0;
  Vec2 point;
  AdAnswer ad = AdAnswer::Fill;
};

// How much a script may play. A `steps` or `advance` beyond its ceiling, or one that takes the
// script past its total, is refused with the line before anything runs, so that no script runs
// for hours by a slip of the keyboard (`advance 1e9`).
struct ScriptLimits {
  int32_t stepsPerLine = 180'000;  // fixed steps in one `steps`: an hour of game time
  double secondsPerLine = 3600;    // real seconds in one `advance`
  // Real seconds of every `advance` and `steps` together, a fixed step counted as 0.02 s.
  double totalSeconds = 6 * 3600;
  size_t commands = 100'000;  // commands in the script
};

// One line; nullopt for a blank or comment line. Throws ScriptError.
std::optional<ScriptCommand> ParseScriptLine(std::string_view line, int lineNumber, const ScriptLimits& limits = {});
// A whole script, in order. Throws ScriptError at the first malformed line.
std::vector<ScriptCommand> ParseScript(std::string_view script, const ScriptLimits& limits = {});

}  // namespace th
