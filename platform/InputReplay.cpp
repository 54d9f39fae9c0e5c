/*
 * Parses a whole input log into events and plays them against an engine. The constructor reads the
 * text line by line, rejecting malformed input with its line number and adding up the playing time
 * against the limits, so a bad log is refused before any of it is played. Play runs all events in
 * one go, while PlaySome runs a bounded amount and keeps its place in a Position that the caller
 * holds. Both compare the clock with the recorded counts before an event and then let PlayOne call
 * the engine. The replay itself is not changed by playing.
 */
#include "platform/InputReplay.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputLog.h"
#include "platform/ListLayout.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ValueFormat.h"
#include "platform/WidgetInput.h"

namespace th {
namespace {

// The blank-separated words of a line; the last one keeps the rest of the line when `restFrom`
// words have been taken.
std::vector<std::string_view> Words(std::string_view line, size_t restFrom = 0) {
  // Each blank ends a word, so two blanks in a row give an empty word between them, and an empty
  // line gives one empty word, not none.
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at <= line.size()) {
    // With restFrom 3, "0 0 command set a 5" gives "0", "0", "command" and "set a 5". If the line
    // stops right after the third word, there is no fourth.
    if (restFrom && words.size() == restFrom) {
      words.push_back(line.substr(at));
      break;
    }
    size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

bool ParseBits(std::string_view text, uint32_t& bits) {
  // Exactly eight digits after "0x", in lower case as %08x prints them, so the value fits 32 bits
  // without an overflow check.
  if (text.size() != 10 || text.substr(0, 2) != "0x") return false;
  uint32_t v = 0;
  for (char c : text.substr(2)) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  bits = v;
  return true;
}

// "int KEY 12" or "float KEY 0x41400000".
bool ParseSaved(std::string_view type, std::string_view key, std::string_view value, SaveEntry& out) {
  if (!InputLog::Unescape(key, out.key)) return false;
  if (type == "int") {
    int32_t v;
    if (!ParseInt32(value, v)) return false;
    out.value = SaveValue::Int(v);
    return true;
  }
  uint32_t bits;
  if (type != "float" || !ParseBits(value, bits)) return false;
  // The bits are taken over as they are, with no conversion through a decimal: 0x41400000 is 12.0.
  out.value = {SaveType::Float, bits};
  return true;
}

}  // namespace

// Moves through the parts in fixed order: header, seed, saved entries up to "begin", events, and
// an optional end line. A log that breaks off among its events is accepted and just stays without
// complete_, so an interrupted recording can still be played.
InputReplay::InputReplay(std::string_view log, const ReplayLimits& limits) {
  enum class Part { Header, Seed, Save, Events, Ended } part = Part::Header;
  int lineNumber = 0;
  size_t at = 0;
  while (at < log.size()) {
    const size_t lineStart = at;
    size_t end = log.find('\n', at);
    if (end == std::string_view::npos) end = log.size();
    std::string_view line = log.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    // Lets a log with CRLF line ends through; otherwise the last word of each line would carry the
    // '\r' and fail to parse.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> w = Words(line);
    switch (part) {
      case Part::Header: {
        int64_t version = 0;
        if (w.size() != 2 || w[0] != InputLog::kName || !ParseInt64(w[1], version))
          throw InputLogError(lineNumber, "not an input log (it must begin with \"" + std::string(InputLog::kName) +
                                              " " + std::to_string(InputLog::kVersion) + "\")");
        if (version != InputLog::kVersion)
          throw InputLogError(lineNumber, "input log version " + std::to_string(version) +
                                              " cannot be read here (this program reads version " +
                                              std::to_string(InputLog::kVersion) + ")");
        part = Part::Seed;
        break;
      }
      case Part::Seed: {
        int64_t seed = 0;
        if (w.size() != 2 || w[0] != "seed" || !ParseInt64(w[1], seed) || seed < 0)
          throw InputLogError(lineNumber, "expected \"seed N\": " + std::string(line));
        seed_ = static_cast<uint64_t>(seed);
        part = Part::Save;
        break;
      }
      case Part::Save: {
        if (w.size() == 1 && w[0] == "begin") {
          part = Part::Events;
          break;
        }
        SaveEntry e;
        if (w.size() != 4 || w[0] != "save" || !ParseSaved(w[1], w[2], w[3], e))
          throw InputLogError(lineNumber, "expected \"save int|float KEY VALUE\" or \"begin\": " + std::string(line));
        // Kept in key order, as a save file has them (a log written by InputLog has them so).
        auto at = std::upper_bound(save_.begin(), save_.end(), e,
                                   [](const SaveEntry& a, const SaveEntry& b) { return a.key < b.key; });
        // upper_bound puts an entry after those with an equal key, so repeated keys are all kept,
        // in the order of the log.
        save_.insert(at, std::move(e));
        break;
      }
      case Part::Events:
        if (!w.empty() && w[0] == "end") {
          // The length of the log up to, but not including, the end line, so that text can be cut
          // there and continued with further events.
          bodyLength_ = lineStart;
          if (w.size() > 2) throw InputLogError(lineNumber, "expected \"end [DIGEST]\": " + std::string(line));
          if (w.size() == 2) digest_ = std::string(w[1]);
          complete_ = true;
          part = Part::Ended;
          break;
        }
        ParseEvent(lineNumber, line, limits);
        break;
      case Part::Ended:
        // Blank lines are allowed after the end line. Among the events they are not: ParseEvent
        // refuses them for having fewer than three words.
        if (!line.empty()) throw InputLogError(lineNumber, "nothing may follow the end line");
        break;
    }
  }
  if (part == Part::Header || part == Part::Seed || part == Part::Save)
    throw InputLogError(lineNumber, "the log ends before its events begin");
  // Without an end line the whole text is the body.
  if (!complete_) bodyLength_ = log.size();
  for (const Event& e : events_) work_ += WorkOf(e);
}

// The unit in which PlaySome's budget and Progress are measured: one per frame or fixed step, one
// for any other event. A line of 240 frames costs 240, a press costs 1.
int64_t InputReplay::WorkOf(const Event& e) {
  if (e.kind == Kind::Frames || e.kind == Kind::Steps) return e.count;
  return 1;
}

// Turns one line into an Event and appends it to events_. Only the form is checked here; widget
// paths, scene names and commands can be resolved only while playing, when the scene exists.
void InputReplay::ParseEvent(int line, std::string_view text, const ReplayLimits& limits) {
  std::vector<std::string_view> w = Words(text);
  Event e;
  e.line = line;
  // Throws and so never returns, which the code after each call relies on.
  auto bad = [&](const std::string& why) { throw InputLogError(line, why + ": " + std::string(text)); };
  if (w.size() < 3 || !ParseInt64(w[0], e.frame) || !ParseInt64(w[1], e.step))
    bad("expected \"FRAME STEP EVENT …\"");
  std::string_view verb = w[2];
  // Counts the words after the frame, step and verb. It must run before w[3] and later words are
  // read, as it is what keeps those indexes in range.
  auto args = [&](size_t n) {
    if (w.size() != 3 + n) bad("'" + std::string(verb) + "' takes " + std::to_string(n) + " value(s)");
  };
  auto name = [&](std::string_view s) {
    if (!InputLog::Unescape(s, e.text)) bad("malformed escape");
  };
  auto point = [&] {
    args(2);
    if (!ParseFloat(w[3], e.point.x) || !ParseFloat(w[4], e.point.y)) bad("expected two numbers");
  };
  auto number = [&] {
    args(1);
    float f;
    if (!ParseFloat(w[3], f)) bad("expected a number");
    e.number = f;
  };
  if (verb == "frames") {
    args(2);
    if (!ParseInt64(w[3], e.count) || e.count < 1 || !ParseDouble(w[4], e.number)) bad("expected \"frames N LENGTH\"");
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(e.number >= 0 && e.number <= limits.frameLength))
      bad("a frame lasts from 0 to " + FormatDouble(limits.frameLength) + " seconds");
    e.kind = Kind::Frames;
  } else if (verb == "steps") {
    args(1);
    // The upper bound is the largest int, because PlayOne casts the count to int for
    // RunFixedSteps.
    if (!ParseInt64(w[3], e.count) || e.count < 0 || e.count > 0x7fffffff) bad("expected \"steps N\"");
    e.kind = Kind::Steps;
  } else if (verb == "load" || verb == "request-load") {
    args(1);
    name(w[3]);
    e.kind = verb == "load" ? Kind::Load : Kind::RequestLoad;
  } else if (verb == "down" || verb == "up" || verb == "exit" || verb == "press") {
    args(1);
    e.text = std::string(w[3]);  // a path, resolved when played
    e.kind = verb == "down" ? Kind::WidgetDown : verb == "up" ? Kind::WidgetUp : verb == "exit" ? Kind::WidgetExit
                                                                                               : Kind::WidgetPress;
  } else if (verb == "pointer-down" || verb == "pointer-up" || verb == "pointer-move") {
    point();
    e.kind = verb == "pointer-down" ? Kind::PointerDown : verb == "pointer-up" ? Kind::PointerUp : Kind::PointerMove;
  } else if (verb == "drag" || verb == "scroll") {
    number();
    e.kind = verb == "drag" ? Kind::Drag : Kind::Scroll;
  } else if (verb == "ads") {
    std::string problem;
    std::vector<std::string_view> rest = Words(text, 3);
    // Starts from the defaults, so a setting that the line leaves out is reset and does not keep
    // the value of an earlier `ads` line. A bare `ads` gives all defaults.
    e.ads = AdSettings{};
    if (rest.size() == 4 && !InputLog::ParseAdSettings(rest[3], e.ads, problem)) bad(problem);
    e.kind = Kind::Ads;
  } else if (verb == "scroll-list") {
    args(2);
    e.text = std::string(w[3]);  // a path, resolved when played
    float dy;
    if (!ParseFloat(w[4], dy)) bad("expected a number");
    e.number = dy;
    e.kind = Kind::ListScroll;
  } else if (verb == "screen") {
    args(10);
    for (int i = 0; i < 10; ++i) {
      if (!ParseFloat(w[3 + i], e.shape[i])) bad("expected ten numbers");
    }
    e.kind = Kind::Screen;
  } else if (verb == "ad-finish") {
    args(1);
    if (!ParseBool(w[3], e.flag)) bad("expected true or false");
    e.kind = Kind::AdFinish;
  } else if (verb == "save-set") {
    args(3);
    SaveEntry s;
    if (!ParseSaved(w[3], w[4], w[5], s)) bad("expected \"save-set int|float KEY VALUE\"");
    e.text = std::move(s.key);
    e.value = s.value;
    e.kind = Kind::SaveSet;
  } else if (verb == "command") {
    std::vector<std::string_view> rest = Words(text, 3);
    // Taken from the rest of the line, since a command may hold blanks that w has split apart.
    if (rest.size() != 4 || rest[3].empty()) bad("a command needs its text");
    name(rest[3]);
    e.kind = Kind::Command;
  } else {
    bad("unknown event '" + std::string(verb) + "'");
  }
  // Counted in doubles: a count times a length cannot overflow. A frame costs its work however
  // short it is, so it counts at least a 60th of a second.
  if (e.kind == Kind::Frames) seconds_ += static_cast<double>(e.count) * std::max(e.number, 1.0 / 60);
  // For example, 240 frames of a 60th of a second count 4 seconds and 500 steps count 10. A run of
  // 600 frames of length 0 still counts 10.
  if (e.kind == Kind::Steps) seconds_ += static_cast<double>(e.count) * 0.02;
  // The sum runs over all events so far, so many short runs are limited just like one long one.
  if (seconds_ > limits.totalSeconds)
    bad("the log would play more than " + FormatDouble(limits.totalSeconds) + " seconds in all (a fixed step counts 0.02 s)");
  events_.push_back(std::move(e));
}

// Builds save file text from the entries in the header, in key order and closed with their number.
// This is the save as the recorded session began, without the later save-set events.
std::string InputReplay::SaveFile() const {
  std::string out;
  SaveFileFormat::BeginFile(out);
  for (const SaveEntry& e : save_) SaveFileFormat::AppendRecord(out, e.key, e.value);
  SaveFileFormat::EndFile(out, save_.size());
  return out;
}

// The counts are those from before the event, so this has to be called before it is played.
// Throwing at the first difference points at the line where the replay left the recording, before
// more inputs land in the wrong state.
void InputReplay::CheckClock(const Event& e, Engine& engine) const {
  const GameTime& t = engine.loop.time();
  if (t.frameCount() != e.frame || t.fixedStepCount() != e.step)
    throw InputLogError(e.line, "the replay has drifted: it is at frame " + std::to_string(t.frameCount()) +
                                    ", step " + std::to_string(t.fixedStepCount()) +
                                    " where the recording was at frame " + std::to_string(e.frame) + ", step " +
                                    std::to_string(e.step));
}

// Plays from the first event to the last. An exception stops it midway and leaves the engine as
// the events so far have made it.
void InputReplay::Play(Engine& engine, WidgetInput& widgets, const CommandRunner& command) const {
  for (const Event& e : events_) {
    CheckClock(e, engine);
    PlayOne(e, engine, widgets, command);
  }
}

// Plays on from `at` until the budget is used up and returns true once no event is left. The
// caller passes the same Position again to go on. An event that throws does not move `at.event`,
// so it still names the event that failed.
bool InputReplay::PlaySome(Engine& engine, WidgetInput& widgets, const CommandRunner& command, Position& at,
                           int64_t work) const {
  while (at.event < events_.size() && work > 0) {
    const Event& e = events_[at.event];
    if (e.kind != Kind::Frames) {
      CheckClock(e, engine);
      PlayOne(e, engine, widgets, command);
      // Only runs of frames are split. A `steps` event runs whole even when it exceeds the budget;
      // `work` then drops to zero or below and the loop ends.
      work -= WorkOf(e);
      ++at.event;
      continue;
    }
    // A run of frames may be long (an hour on the home screen is one line): played in parts.
    if (at.framesDone == 0) CheckClock(e, engine);
    // With 240 frames and a budget of 100 a call, the calls play 100, 100 and 40 frames, and the
    // third has 60 left for the events that follow. The clock is checked only at the run's first
    // frame, the one moment its recorded counts describe.
    const int64_t n = std::min(e.count - at.framesDone, work);
    for (int64_t i = 0; i < n; ++i) engine.loop.Frame(e.number);
    at.framesDone += n;
    work -= n;
    if (at.framesDone == e.count) {
      ++at.event;
      // Must return to zero with the step to the next event, or a following run would skip its
      // clock check and its first frames.
      at.framesDone = 0;
    }
  }
  return at.event >= events_.size();
}

// The first event on or after the given line, counting the log's lines from 1. A line beyond the
// last event gives a Position at the end. It only finds the place; the events before it are not
// played.
InputReplay::Position InputReplay::AtLine(int line) const {
  Position at;
  while (at.event < events_.size() && events_[at.event].line < line) ++at.event;
  return at;
}

// Share of the total work that lies before `at`, from 0 to 1. With 240 frames, a press and 9 steps
// the total is 250, so 100 frames into the run gives 0.4. A log without work counts as done, which
// avoids dividing by zero. Each call sums the earlier events again.
double InputReplay::Progress(const Position& at) const {
  if (work_ == 0) return 1;
  int64_t done = at.framesDone;
  for (size_t i = 0; i < at.event && i < events_.size(); ++i) done += WorkOf(events_[i]);
  return static_cast<double>(done) / static_cast<double>(work_);
}

// Carries out one event through the engine's own calls, so that what an input caused in the
// recording is caused again and need not be in the log. The clock must have been checked by the
// caller.
void InputReplay::PlayOne(const Event& e, Engine& engine, WidgetInput& widgets, const CommandRunner& command) const {
  GameLoop& loop = engine.loop;
  // Looks the path up in the scene as it is now, since widgets may come and go between events. "-"
  // stands for no widget and is passed on as null, while a path that leads nowhere stops the
  // replay.
  auto widget = [&]() -> GameObject* {
    if (e.text == "-") return nullptr;
    Scene* scene = loop.scene();
    GameObject* w = scene ? InputLog::FindWidget(*scene, e.text) : nullptr;
    if (!w) throw InputLogError(e.line, "the replay has no widget at " + e.text);
    return w;
  };
  switch (e.kind) {
    case Kind::Frames:
      for (int64_t i = 0; i < e.count; ++i) loop.Frame(e.number);
      break;
    case Kind::Steps: loop.RunFixedSteps(static_cast<int>(e.count)); break;
    case Kind::Load:
      if (!loop.LoadScene(e.text)) throw InputLogError(e.line, "there is no scene '" + e.text + "'");
      break;
    case Kind::RequestLoad: loop.RequestLoad(e.text); break;
    case Kind::WidgetDown: widgets.PointerDown(widget()); break;
    case Kind::WidgetUp: widgets.PointerUp(widget()); break;
    case Kind::WidgetExit: widgets.PointerExit(widget()); break;
    case Kind::WidgetPress: widgets.Press(widget()); break;
    case Kind::PointerDown: engine.pointer.Down(e.point); break;
    case Kind::PointerUp: engine.pointer.Up(e.point); break;
    case Kind::PointerMove: engine.pointer.MoveTo(e.point); break;
    // The number was parsed as a float and widened to double, so casting it back loses nothing.
    case Kind::Drag: engine.pointer.AddHorizontalDrag(static_cast<float>(e.number)); break;
    case Kind::Scroll: engine.pointer.AddScroll(static_cast<float>(e.number)); break;
    case Kind::Ads: engine.ads.settings = e.ads; break;
    case Kind::AdFinish: engine.ads.FinishShown(e.flag); break;
    case Kind::ListScroll: {
      GameObject* o = widget();
      ListLayout* list = o ? o->GetComponent<ListLayout>() : nullptr;
      // Also reached for "-", since a list scroll without a list has nothing to act on.
      if (!list) throw InputLogError(e.line, "the replay has no list at " + e.text);
      list->ScrollBy(static_cast<float>(e.number));
      break;
    }
    case Kind::Screen:
      // In the order in which InputLog::ScreenShape writes them: canvas width and height, then x,
      // y, width and height of the view, then the same four for the picture.
      Screen::Set(e.shape[0], e.shape[1], {e.shape[2], e.shape[3], e.shape[4], e.shape[5]});
      Screen::SetPicture({e.shape[6], e.shape[7], e.shape[8], e.shape[9]});
      break;
    case Kind::SaveSet:
      if (e.value.type == SaveType::Int) {
        engine.save.SetInt(e.text, e.value.AsInt());
      } else {
        engine.save.SetFloat(e.text, e.value.AsFloat());
      }
      break;
    case Kind::Command:
      try {
        // An InputLogError from the command passes through unchanged. Any other standard exception
        // is wrapped so that the message carries the log line of the command.
        command(e.text);
      } catch (const InputLogError&) {
        throw;
      } catch (const std::exception& ex) {
        throw InputLogError(e.line, std::string("the command failed on replay: ") + ex.what());
      }
      break;
  }
}

}  // namespace th
