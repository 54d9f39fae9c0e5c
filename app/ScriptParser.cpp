/*
 * Turns script text into commands, refusing a malformed line with its number and text. ParseScript
 * cuts the text at newlines and hands each line to ParseScriptLine, which builds a LineParser for
 * that line alone. The parser strips the comment, takes the first word as the verb and lets that
 * verb's method pull further words and fill the command. Lower helpers report trouble by return
 * value or std::invalid_argument, and LineParser turns it into a ScriptError. ParseScript also
 * keeps the running totals that no single line can check.
 */
#include "app/ScriptParser.h"

#include <cctype>
#include <cmath>
#include <map>

#include "platform/ValueFormat.h"

namespace th {
namespace {

using Verb = ScriptCommand::Verb;

// Carriage return counts as blank, so lines from files with CRLF endings lose it when trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The line without its comment: "#" at the start or after a blank, outside quotes
// (so a label text may hold "<color=#ff0000>").
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  // In tap 1 2 # note, the # at index 8 follows a blank, so the line is cut there; in a#b it
  // follows a letter and stays.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Splits off the next word; a word that starts with a quote runs to the closing quote.
struct Words {
  std::string_view rest;

  bool Empty() const { return Trim(rest).empty(); }
  std::string_view Rest() const { return Trim(rest); }

  // Returns nullopt both at the end of the line and on a bad quote; only the latter writes to
  // problem, which is how callers tell them apart. An empty pair of quotes gives an empty word,
  // not nullopt.
  std::optional<std::string> Next(std::string* problem) {
    rest = Trim(rest);
    if (rest.empty()) return std::nullopt;
    if (rest.front() == '"') {
      size_t close = rest.find('"', 1);
      // The closing quote must end the word: "a b" c closes at index 4 and yields a b, while "a"b
      // is refused.
      if (close == std::string_view::npos || (close + 1 < rest.size() && !IsBlank(rest[close + 1]))) {
        *problem = "unclosed or misplaced quote";
        return std::nullopt;
      }
      std::string word(rest.substr(1, close - 1));
      rest.remove_prefix(close + 1);
      return word;
    }
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string word(rest.substr(0, end));
    rest.remove_prefix(end);
    return word;
  }
};

// The cast matters: std::isalpha is undefined for negative values, which plain char may hold for
// bytes above 127.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads an identifier at pos; empty when there is none.
std::string Ident(std::string_view s, size_t& pos) {
  size_t start = pos;
  if (pos < s.size() && IsIdentStart(s[pos])) {
    ++pos;
    while (pos < s.size() && IsIdentChar(s[pos])) ++pos;
  }
  return std::string(s.substr(start, pos - start));
}

// Reads a non-negative decimal number at pos; nullopt when there is none.
std::optional<long> Number(std::string_view s, size_t& pos) {
  size_t start = pos;
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) ++pos;
  // Nine digits at most keep the value at 999999999 or less, which fits a 32-bit long and the int
  // that child positions are cast to, so std::stol cannot overflow.
  if (pos == start || pos - start > 9) return std::nullopt;
  return std::stol(std::string(s.substr(start, pos - start)));
}

// Query::Value has no entry: it is what a target keeps when it ends without a query.
const std::map<std::string, Query, std::less<>>& QueryNames() {
  static const std::map<std::string, Query, std::less<>> names = {
      {"size", Query::Size},       {"text", Query::Text},
      {"shown", Query::Shown},     {"visible", Query::Visible},
      {"interactable", Query::Interactable}, {"fill", Query::Fill},
      {"color", Query::Color}};
  return names;
}

// Class.member[i]/c/c.query; throws std::invalid_argument with the problem.
ScriptTarget ParseTarget(std::string_view s) {
  // Reads left to right with pos as the only cursor. A.b[2]/0/3.text gives class A, field b, index
  // 2, children 0 and 3, and Query::Text.
  ScriptTarget t;
  size_t pos = 0;
  t.field.className = Ident(s, pos);
  if (t.field.className.empty() || pos >= s.size() || s[pos] != '.')
    throw std::invalid_argument("expected Class.field, not '" + std::string(s) + "'");
  ++pos;
  t.field.field = Ident(s, pos);
  if (t.field.field.empty()) throw std::invalid_argument("expected a field name after '" + t.field.className + ".'");
  if (pos < s.size() && s[pos] == '[') {
    ++pos;
    auto index = Number(s, pos);
    if (!index || pos >= s.size() || s[pos] != ']')
      throw std::invalid_argument("expected an element number in [ ] in '" + std::string(s) + "'");
    ++pos;
    t.field.index = static_cast<size_t>(*index);
  }
  while (pos < s.size() && s[pos] == '/') {
    ++pos;
    auto child = Number(s, pos);
    if (!child) throw std::invalid_argument("expected a child position after '/' in '" + std::string(s) + "'");
    t.children.push_back(static_cast<int>(*child));
  }
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    std::string q = Ident(s, pos);
    auto it = QueryNames().find(q);
    if (it == QueryNames().end())
      throw std::invalid_argument("unknown query '." + q +
                                  "' (size, text, shown, visible, interactable, fill or color)");
    t.query = it->second;
  }
  // Whatever the steps above did not consume is an error: in A.b[1][2] the rest is [2], since only
  // one index is read.
  if (pos != s.size()) throw std::invalid_argument("unexpected '" + std::string(s.substr(pos)) + "' in '" +
                                                   std::string(s) + "'");
  return t;
}

// Parses one line, once. text_ and words_ are views into the caller's line and limits_ is a
// reference, so both must outlive the parser; the command is built up in cmd_ and returned by
// copy.
class LineParser {
 public:
  LineParser(std::string_view line, int number, const ScriptLimits& limits)
      : text_(Trim(line)), number_(number), limits_(limits) {}

  std::optional<ScriptCommand> Parse() {
    std::string_view body = Trim(StripComment(text_));
    if (body.empty()) return std::nullopt;
    words_.rest = body;
    cmd_.line = number_;
    cmd_.text = std::string(text_);
    std::string verb = Word("a command");
    static const std::map<std::string, Verb, std::less<>> verbs = {
        {"load", Verb::Load},       {"reload", Verb::Reload}, {"save-set", Verb::SaveSet},
        {"print-save", Verb::PrintSave}, {"steps", Verb::Steps}, {"advance", Verb::Advance},
        {"set", Verb::Set},         {"print", Verb::Print},   {"call", Verb::Call},
        {"press", Verb::Press},     {"down", Verb::Down},     {"up", Verb::Up},
        {"exit", Verb::Exit},       {"tap", Verb::Tap},       {"ads", Verb::Ads},
        {"tap-object", Verb::TapObject}, {"print-count", Verb::PrintCount},
        {"print-events", Verb::PrintEvents}};
    auto it = verbs.find(verb);
    if (it == verbs.end()) Fail("unknown command '" + verb + "'");
    cmd_.verb = it->second;
    switch (cmd_.verb) {
      case Verb::Load:
      case Verb::Reload: break;
      case Verb::SaveSet: ParseSaveSet(); break;
      case Verb::PrintSave: ParseSaveKey(); break;
      case Verb::Steps: ParseSteps(); break;
      case Verb::Advance: ParseAdvance(); break;
      // ParseSet reads the rest without consuming words_, so the leftover check below would reject
      // every valid set.
      case Verb::Set: ParseSet(); return cmd_;  // the value took the rest of the line
      case Verb::Print: ParsePrint(); break;
      case Verb::Call: ParseCall(); return cmd_;
      case Verb::Press:
      case Verb::Down:
      case Verb::Up:
      case Verb::Exit: ParseWidget(); break;
      case Verb::Tap: ParseTap(); break;
      case Verb::Ads: ParseAds(); break;
      case Verb::TapObject:
      case Verb::PrintCount: cmd_.name = Word("an object name"); break;
      case Verb::PrintEvents: break;
    }
    // Words the verb did not take are refused: steps 5 6 fails on the 6.
    if (!words_.Empty()) Fail("unexpected '" + std::string(words_.Rest()) + "' at the end of the line");
    return cmd_;
  }

 private:
  // Because this never returns, Target can end in its catch without a value and Word can
  // dereference its result after the check.
  [[noreturn]] void Fail(const std::string& problem) { throw ScriptError(number_, std::string(text_), problem); }

  std::string Word(const char* what) {
    std::string problem;
    auto w = words_.Next(&problem);
    if (!w) Fail(problem.empty() ? std::string("expected ") + what : problem);
    return *w;
  }

  ScriptTarget Target(const char* what) {
    cmd_.name = Word(what);
    try {
      return ParseTarget(cmd_.name);
    } catch (const std::invalid_argument& e) {
      Fail(e.what());
    }
  }

  void ParseSaveKey() {
    cmd_.key = Word("a saved key");
    cmd_.name = cmd_.key;
    std::string type = Word("int or float");
    if (type == "int") {
      cmd_.saveType = ScriptCommand::SaveType::Int;
    } else if (type == "float") {
      cmd_.saveType = ScriptCommand::SaveType::Float;
    } else {
      Fail("expected int or float, not '" + type + "'");
    }
  }

  void ParseSaveSet() {
    ParseSaveKey();
    cmd_.value = Word("a value");
    // The parsed number is dropped: this only checks that the text fits the chosen type, and
    // cmd_.value keeps the text itself.
    int32_t i;
    float f;
    bool ok = cmd_.saveType == ScriptCommand::SaveType::Int ? ParseInt32(cmd_.value, i) : ParseFloat(cmd_.value, f);
    if (!ok) Fail("'" + cmd_.value + "' is not " +
                  (cmd_.saveType == ScriptCommand::SaveType::Int ? "a 32-bit integer" : "a number"));
  }

  void ParseSteps() {
    std::string n = Word("a number of fixed steps");
    int32_t v;
    if (!ParseInt32(n, v) || v < 0) Fail("'" + n + "' is not a number of steps");
    if (v > limits_.stepsPerLine)
      Fail("at most " + std::to_string(limits_.stepsPerLine) + " fixed steps at once (is " + n + ")");
    cmd_.steps = v;
  }

  void ParseAdvance() {
    std::string s = Word("a number of seconds");
    double v;
    // NaN would slip past both the negative test and the ceiling, as its comparisons are false, so
    // std::isfinite is needed.
    if (!ParseDouble(s, v) || !std::isfinite(v) || v < 0) Fail("'" + s + "' is not a number of seconds");
    if (v > limits_.secondsPerLine) Fail("at most " + FormatDouble(limits_.secondsPerLine) + " seconds at once (is " + s + ")");
    cmd_.seconds = v;
  }

  void ParseSet() {
    cmd_.target = Target("Class.field");
    if (!cmd_.target.children.empty() || cmd_.target.query != Query::Value)
      Fail("set takes Class.field or Class.field[i]");
    std::string_view value = words_.Rest();
    if (value.empty()) Fail("expected a value after " + cmd_.name);
    // The quotes come off only as an outer pair, so a value of " x " keeps its blanks; the size
    // test stops a lone quote from serving as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    cmd_.value = std::string(value);
  }

  void ParsePrint() {
    cmd_.target = Target("what to print");
    const ScriptTarget& t = cmd_.target;
    // Child positions lead to a widget, which has no plain value to print, so one of its
    // properties must be named.
    if (t.query == Query::Value && !t.children.empty())
      Fail("say what to print of the widget: .text, .shown, .visible, .interactable, .fill or .color");
    // Size belongs to the whole list, so A.b[2].size and A.b/0.size are refused while A.b.size
    // passes.
    if (t.query == Query::Size && (t.field.index || !t.children.empty())) Fail(".size is asked of a list field");
  }

  void ParseCall() {
    cmd_.target = Target("Class.Operation");
    const ScriptTarget& t = cmd_.target;
    if (t.field.index || !t.children.empty() || t.query != Query::Value) Fail("call takes Class.Operation");
    std::string problem;
    while (auto w = words_.Next(&problem)) cmd_.args.push_back(*w);
    if (!problem.empty()) Fail(problem);
  }

  void ParseWidget() {
    cmd_.target = Target("a widget");
    if (cmd_.target.query != Query::Value) Fail("a widget is Class.field, Class.field[i], then child positions /n");
  }

  void ParseTap() {
    std::string x = Word("X and Y"), y = Word("Y");
    if (!ParseFloat(x, cmd_.point.x) || !ParseFloat(y, cmd_.point.y)) Fail("tap takes two numbers: X Y");
  }

  void ParseAds() {
    static const std::map<std::string, ScriptCommand::AdAnswer, std::less<>> answers = {
        {"fill", ScriptCommand::AdAnswer::Fill},
        {"nofill", ScriptCommand::AdAnswer::NoFill},
        {"finish", ScriptCommand::AdAnswer::Finish},
        {"abandon", ScriptCommand::AdAnswer::Abandon}};
    std::string a = Word("fill, nofill, finish, abandon or seconds");
    // Handled apart from the table because it takes a second word.
    if (a == "seconds") {
      cmd_.ad = ScriptCommand::AdAnswer::Seconds;
      std::string n = Word("the advertisement's length in seconds");
      // Written as a negated >= so that NaN is refused along with negative lengths.
      if (!ParseDouble(n, cmd_.seconds) || !(cmd_.seconds >= 0)) Fail("ads seconds takes a number of seconds, 0 or more");
      return;
    }
    auto it = answers.find(a);
    if (it == answers.end()) Fail("ads takes fill, nofill, finish, abandon or seconds, not '" + a + "'");
    cmd_.ad = it->second;
  }

  std::string_view text_;
  int number_;
  const ScriptLimits& limits_;
  Words words_;
  ScriptCommand cmd_;
};

}  // namespace

std::optional<ScriptCommand> ParseScriptLine(std::string_view line, int lineNumber, const ScriptLimits& limits) {
  return LineParser(line, lineNumber, limits).Parse();
}

std::vector<ScriptCommand> ParseScript(std::string_view script, const ScriptLimits& limits) {
  std::vector<ScriptCommand> commands;
  double seconds = 0;  // played so far
  // A byte-order mark that some editors put at the start of a file is not text.
  if (script.substr(0, 3) == "\xEF\xBB\xBF") script.remove_prefix(3);
  int number = 0;
  // The second condition gives an empty script one pass, which finds a blank line and ends. A
  // final newline adds no extra line.
  while (!script.empty() || number == 0) {
    ++number;
    size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    if (auto c = ParseScriptLine(line, number, limits)) {
      // steps 500 counts as 10 seconds; a command that sets no seconds adds 0.
      seconds += c->verb == ScriptCommand::Verb::Steps ? c->steps * 0.02 : c->seconds;
      // The sum already includes this command, so the script is refused at the line that crosses
      // the total, and reaching it exactly is allowed.
      if (seconds > limits.totalSeconds)
        throw ScriptError(number, c->text,
                          "the script would play more than " + FormatDouble(limits.totalSeconds) +
                              " seconds in all (a fixed step counts 0.02 s)");
      // Checked before the push, so exactly limits.commands commands are accepted and the next one
      // throws.
      if (commands.size() >= limits.commands)
        throw ScriptError(number, c->text, "more than " + std::to_string(limits.commands) + " commands");
      commands.push_back(std::move(*c));
    }
    if (end == std::string_view::npos) break;
    script.remove_prefix(end + 1);
  }
  return commands;
}

}  // namespace th
