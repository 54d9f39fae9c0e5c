// Arbitrary text as a scenario script. The parser either gives commands or refuses one line
// with a ScriptError; it throws nothing else and never crashes.
#include <algorithm>

#include "app/ScriptParser.h"
#include "fuzz/FuzzInputs.h"

namespace th {

std::string CheckScriptInput(std::string_view text) {
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  std::vector<ScriptCommand> commands;
  try {
    commands = ParseScript(text);
  } catch (const ScriptError& e) {
    if (e.line() < 1 || e.line() > lines) return "error on line " + std::to_string(e.line()) + " of " + std::to_string(lines);
    if (std::string(e.what()).empty()) return "error without a problem";
    return "";
  } catch (const std::exception& e) {
    return std::string("the parser threw something other than ScriptError: ") + e.what();
  }

  int previous = 0;
  for (const ScriptCommand& c : commands) {
    if (c.line <= previous || c.line > lines) return "command on line " + std::to_string(c.line) + " out of order";
    previous = c.line;
    // The text a command keeps for messages is the line itself: it parses the same again.
    std::optional<ScriptCommand> again;
    try {
      again = ParseScriptLine(c.text, c.line);
    } catch (const std::exception& e) {
      return "line " + std::to_string(c.line) + " parsed once but not from its own text: " + e.what();
    }
    if (!again || again->verb != c.verb || again->name != c.name || again->key != c.key ||
        again->value != c.value || again->args != c.args || again->steps != c.steps ||
        again->target.children != c.target.children || again->target.query != c.target.query ||
        again->target.field.className != c.target.field.className ||
        again->target.field.field != c.target.field.field || again->target.field.index != c.target.field.index)
      return "line " + std::to_string(c.line) + " parses differently from its own text";
    if (c.verb == ScriptCommand::Verb::Steps && c.steps < 0) return "negative steps";
    if (c.verb == ScriptCommand::Verb::Advance && !(c.seconds >= 0)) return "negative or NaN seconds";
  }
  return "";
}

}  // namespace th
