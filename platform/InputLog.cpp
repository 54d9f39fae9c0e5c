/*
 * Turns the inputs of a running engine into lines of text, and holds the helpers that turn names,
 * widget paths and advertisement settings into text and back. The constructor makes the object the
 * current recording. Inputs other than frames go through Begin, which first writes the held run of
 * frames and any changed advertisement settings, then the clock counts and the verb. Equal frames
 * are merged in memory, so the sink lags behind the session until another input, Sync or End
 * writes the run. Once End has run, the noting methods do nothing.
 */
#include "platform/InputLog.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ValueFormat.h"

namespace th {
namespace {

// Bit-for-bit, so that a length that is not a number still counts as unchanged.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compared through SameDouble, because with == a NaN setting would look changed at each check,
// adding an `ads` line before each input and breaking up the runs of frames.
bool SameKind(const AdKindSettings& a, const AdKindSettings& b) {
  return SameDouble(a.fillRate, b.fillRate) && SameDouble(a.lengthSeconds, b.lengthSeconds) &&
         SameDouble(a.cooldownSeconds, b.cooldownSeconds);
}

// A setting has to be both compared here and listed in kAdFields: missing here, its change writes
// no `ads` line; missing there, the line is written without it.
bool SameAds(const AdSettings& a, const AdSettings& b) {
  return a.fill == b.fill && a.finish == b.finish && a.interstitialsEnabled == b.interstitialsEnabled &&
         a.interactive == b.interactive && SameDouble(a.rewardLockClearSeconds, b.rewardLockClearSeconds) &&
         SameKind(a.rewarded, b.rewarded) && SameKind(a.interstitial, b.interstitial);
}

// Bytes that would break a line (control bytes) or the escape itself; in a token (a name, a key,
// a scene) also blanks and the marks of a widget path. A command keeps its blanks: it is the rest
// of its line.
bool NeedsEscape(unsigned char c, bool command) {
  if (c < 0x20 || c == 0x7f || c == '%') return true;
  return !command && (c == ' ' || c == '/' || c == ':' || c == '#');
}

std::string EscapeWith(std::string_view text, bool command) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c, command)) {
      // Room for '%', two hex digits and the closing null: a blank becomes %20, a newline %0A.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

// Describes one setting by member pointers, in one of three shapes: `flag` for a bool, `number`
// for a double of AdSettings itself, or `kind` with `kindNumber` for a double inside one of its
// two AdKindSettings. The unused pointers are null, and that is how the readers tell the shapes
// apart.
struct AdField {
  const char* name;
  bool AdSettings::*flag;
  double AdSettings::*number;
  AdKindSettings AdSettings::*kind;
  double AdKindSettings::*kindNumber;
};

// Every setting of the provider, in the order an `ads` line writes them.
const AdField kAdFields[] = {
    {"fill", &AdSettings::fill, nullptr, nullptr, nullptr},
    {"finish", &AdSettings::finish, nullptr, nullptr, nullptr},
    {"interstitialsEnabled", &AdSettings::interstitialsEnabled, nullptr, nullptr, nullptr},
    {"interactive", &AdSettings::interactive, nullptr, nullptr, nullptr},
    {"rewardLockClearSeconds", nullptr, &AdSettings::rewardLockClearSeconds, nullptr, nullptr},
    {"rewarded.fillRate", nullptr, nullptr, &AdSettings::rewarded, &AdKindSettings::fillRate},
    {"rewarded.lengthSeconds", nullptr, nullptr, &AdSettings::rewarded, &AdKindSettings::lengthSeconds},
    {"rewarded.cooldownSeconds", nullptr, nullptr, &AdSettings::rewarded, &AdKindSettings::cooldownSeconds},
    {"interstitial.fillRate", nullptr, nullptr, &AdSettings::interstitial, &AdKindSettings::fillRate},
    {"interstitial.lengthSeconds", nullptr, nullptr, &AdSettings::interstitial, &AdKindSettings::lengthSeconds},
    {"interstitial.cooldownSeconds", nullptr, nullptr, &AdSettings::interstitial,
     &AdKindSettings::cooldownSeconds},
};

// For fields whose `flag` is null: a field with neither number nor kind would dereference null
// member pointers.
double& NumberOf(AdSettings& s, const AdField& f) { return f.number ? s.*f.number : (s.*f.kind).*f.kindNumber; }

}  // namespace

InputLog::InputLog(Sink& out, Engine& engine) : out_(out), clock_(engine.loop.time()), ads_(engine.ads) {
  if (current_) throw std::logic_error("an input log is already recording");
  const GameTime& t = engine.loop.time();
  // A replay starts from the seed and the saved entries alone, so a frame, step or random draw
  // taken before this point could not be reproduced from the log.
  if (engine.loop.scene() || t.frameCount() != 0 || t.fixedStepCount() != 0 || engine.random.draws() != 0)
    throw std::logic_error("an input log must start before the engine runs");
  out_ << kName << ' ' << kVersion << '\n';
  out_ << "seed " << engine.random.seed() << '\n';
  for (const SaveEntry& e : engine.save.Entries()) {
    if (e.value.type == SaveType::Int) {
      out_ << "save int " << Escape(e.key) << ' ' << e.value.AsInt() << '\n';
    } else {
      char bits[16];
      // The raw bits rather than a decimal, so the value comes back exactly: 200.25 is written as
      // 0x43484000.
      std::snprintf(bits, sizeof bits, "0x%08x", static_cast<unsigned>(e.value.bits));
      out_ << "save float " << Escape(e.key) << ' ' << bits << '\n';
    }
  }
  out_ << "begin\n";
  // Set last, so a constructor that throws leaves no dangling recording behind.
  current_ = this;
}

// lastAds_ starts from the engine's present settings, so the first input after the replay does not
// repeat an `ads` line that the log already has.
InputLog::InputLog(Sink& out, Engine& engine, Continue)
    : out_(out), clock_(engine.loop.time()), ads_(engine.ads), lastAds_(engine.ads.settings) {
  if (current_) throw std::logic_error("an input log is already recording");
  current_ = this;
}

// The sink is heap-allocated, so the reference that out_ took from *own stays good when ownership
// moves to ownSink_ afterwards. ownSink_ is declared before out_ and so outlives it.
InputLog::InputLog(std::unique_ptr<Sink> own, Engine& engine) : InputLog(*own, engine) { ownSink_ = std::move(own); }

InputLog::InputLog(std::unique_ptr<Sink> own, Engine& engine, Continue c) : InputLog(*own, engine, c) {
  ownSink_ = std::move(own);
}

InputLog::~InputLog() {
  // Runs while the sink still exists: a borrowed sink or stream must therefore outlive the log.
  if (!ended_) End("");
}

void InputLog::Stop() {
  ended_ = true;
  if (current_ == this) current_ = nullptr;
}

bool InputLog::ok() const { return out_.sink().ok(); }

void InputLog::FlushFrames() {
  if (framesPending_ == 0) return;
  if (writtenLengthText_.empty() || !SameDouble(frameLength_, writtenLength_)) {
    writtenLength_ = frameLength_;
    writtenLengthText_ = FormatDouble(frameLength_);
  }
  out_ << runFrame_ << ' ' << runStep_ << " frames " << framesPending_ << ' ' << writtenLengthText_ << '\n';
  framesPending_ = 0;
}

// The whole set is written even if one setting changed, since the replay replaces all of them at
// once. These lines are not counted in inputs_.
void InputLog::NoteAdSettings() {
  if (SameAds(ads_.settings, lastAds_)) return;
  lastAds_ = ads_.settings;
  out_ << clock_.frameCount() << ' ' << clock_.fixedStepCount() << " ads " << FormatAdSettings(lastAds_) << '\n';
}

// The order matters: the held frames ran under the old settings, so they go out before the new
// `ads` line, and that goes before the input that may depend on it. The caller adds the arguments
// and must finish with a newline, or the text stays in out_ and runs into the next line.
InputLog::Line& InputLog::Begin(std::string_view verb) {
  ++inputs_;
  FlushFrames();
  NoteAdSettings();
  out_ << clock_.frameCount() << ' ' << clock_.fixedStepCount() << ' ' << verb;
  return out_;
}

void InputLog::Frame(double realDt) {
  if (ended_) return;
  // A run grows only while both length and settings are unchanged. Frames of 1/60, 1/60 and 1/30
  // seconds give one line for 2 frames and start a second run, which stays in memory.
  if (framesPending_ > 0 && SameDouble(realDt, frameLength_) && SameAds(ads_.settings, lastAds_)) {
    ++framesPending_;
    return;
  }
  FlushFrames();
  NoteAdSettings();
  framesPending_ = 1;
  frameLength_ = realDt;
  // Read as the run starts, because the clock will have moved on by the time the line is written.
  runFrame_ = clock_.frameCount();
  runStep_ = clock_.fixedStepCount();
}

void InputLog::FixedSteps(int n) {
  if (!ended_) Begin("steps") << ' ' << n << '\n';
}

void InputLog::LoadScene(const std::string& name) {
  if (!ended_) Begin("load") << ' ' << Escape(name) << '\n';
}

void InputLog::RequestLoad(const std::string& name) {
  if (!ended_) Begin("request-load") << ' ' << Escape(name) << '\n';
}

void InputLog::Widget(WidgetEvent event, const GameObject* widget) {
  if (ended_) return;
  // Indexed by the enum's value, so the verbs must stay in the order of WidgetEvent; the same
  // holds for PointerEvent in Pointer below.
  static const char* const kVerbs[] = {"down", "up", "exit", "press"};
  Begin(kVerbs[static_cast<int>(event)]) << ' ' << WidgetPath(widget) << '\n';
}

void InputLog::Pointer(PointerEvent event, Vec2 at) {
  if (ended_) return;
  static const char* const kVerbs[] = {"pointer-down", "pointer-up", "pointer-move"};
  Begin(kVerbs[static_cast<int>(event)]) << ' ' << FormatFloat(at.x) << ' ' << FormatFloat(at.y) << '\n';
}

void InputLog::Drag(float referencePixels) {
  if (!ended_) Begin("drag") << ' ' << FormatFloat(referencePixels) << '\n';
}

void InputLog::Scroll(float amount) {
  if (!ended_) Begin("scroll") << ' ' << FormatFloat(amount) << '\n';
}

void InputLog::ListScroll(const GameObject* list, float dy) {
  if (!ended_) Begin("scroll-list") << ' ' << WidgetPath(list) << ' ' << FormatFloat(dy) << '\n';
}

void InputLog::ScreenShape(const Rect& canvas, const Rect& view, const Rect& picture) {
  if (ended_) return;
  Line& line = Begin("screen");
  // The replay reads these ten numbers back by position, so the order here and the one in PlayOne
  // must change together.
  for (float v : {canvas.width, canvas.height, view.x, view.y, view.width, view.height, picture.x, picture.y,
                  picture.width, picture.height})
    line << ' ' << FormatFloat(v);
  line << '\n';
}

void InputLog::AdFinished(bool watched) {
  if (!ended_) Begin("ad-finish") << ' ' << FormatBool(watched) << '\n';
}

void InputLog::SaveSet(const std::string& key, SaveValue value) {
  if (ended_) return;
  if (value.type == SaveType::Int) {
    Begin("save-set int") << ' ' << Escape(key) << ' ' << value.AsInt() << '\n';
  } else {
    char bits[16];
    std::snprintf(bits, sizeof bits, "0x%08x", static_cast<unsigned>(value.bits));
    Begin("save-set float") << ' ' << Escape(key) << ' ' << bits << '\n';
  }
}

void InputLog::Command(std::string_view text) {
  // Blanks stay readable, but a newline inside the text becomes %0A, so a command cannot spill
  // over into a second event line.
  if (!ended_) Begin("command") << ' ' << EscapeWith(text, true) << '\n';
}

void InputLog::Sync() {
  if (ended_) return;
  // Leaves framesPending_ at zero, which makes the next frame open a new run even if its length is
  // the same.
  FlushFrames();
  out_.sink().Flush();
}

// The held frames must come before the end line, as nothing may follow it. A second call does
// nothing, so the destructor is harmless after an explicit End.
void InputLog::End(const std::string& digest) {
  if (ended_) return;
  FlushFrames();
  out_ << "end";
  if (!digest.empty()) out_ << ' ' << digest;
  out_ << '\n';
  out_.sink().Flush();
  Stop();
}

std::string InputLog::Escape(std::string_view text) { return EscapeWith(text, false); }

// Accepts hex digits in either case, though Escape writes capitals. On false, `out` holds the part
// decoded so far.
bool InputLog::Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: "%2" at the end of the text is refused, "%20" gives a blank.
    if (i + 2 >= text.size()) return false;
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Climbs from the widget to its root, then writes the chain backwards. For btnStart, child 0 of
// panelHome, itself child 3 of Canvas, the result is "Canvas#0/3:panelHome/0:btnStart".
std::string InputLog::WidgetPath(const GameObject* widget) {
  if (!widget) return "-";
  std::vector<const GameObject*> chain;
  for (const GameObject* o = widget; o; o = o->parent()) chain.push_back(o);
  const GameObject* root = chain.back();
  // Counts the roots of the same name that stand before this one, so the second root called Canvas
  // gets "Canvas#1".
  int sameName = 0;
  for (const GameObject* r : root->scene().roots()) {
    if (r == root) break;
    if (r->name == root->name) ++sameName;
  }
  std::string path = Escape(root->name) + "#" + std::to_string(sameName);
  for (size_t i = chain.size() - 1; i-- > 0;) {
    path += '/';
    path += std::to_string(chain[i]->SiblingIndex());
    path += ':';
    path += Escape(chain[i]->name);
  }
  return path;
}

// Walks the path down from the root. The marks '/', ':' and '#' can be searched for directly
// because Escape never leaves them inside a name.
GameObject* InputLog::FindWidget(Scene& scene, std::string_view path) {
  if (path == "-") return nullptr;
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  size_t hash = head.rfind('#');
  if (hash == std::string_view::npos) return nullptr;
  std::string rootName;
  int64_t which = 0;
  if (!Unescape(head.substr(0, hash), rootName) || !ParseInt64(head.substr(hash + 1), which)) return nullptr;
  GameObject* o = nullptr;
  for (GameObject* r : scene.roots()) {
    // The counter drops only on roots with the right name: for "#1" the first match takes it from
    // 1 to 0 and the second is chosen. A negative number matches none.
    if (r->name == rootName && which-- == 0) {
      o = r;
      break;
    }
  }
  while (o && slash != std::string_view::npos) {
    size_t next = path.find('/', slash + 1);
    std::string_view level = path.substr(slash + 1, next == std::string_view::npos ? next : next - slash - 1);
    size_t colon = level.find(':');
    int32_t index = 0;
    std::string name;
    if (colon == std::string_view::npos || !ParseInt32(level.substr(0, colon), index) ||
        !Unescape(level.substr(colon + 1), name))
      return nullptr;
    o = o->GetChild(index);
    // A child at the right position with another name means the tree differs from the recorded
    // one, so the search fails instead of taking the wrong widget. A null child ends the loop and
    // is returned as not found.
    if (o && o->name != name) return nullptr;
    slash = next;
  }
  return o;
}

std::string InputLog::FormatAdSettings(const AdSettings& s) {
  std::string out;
  for (const AdField& f : kAdFields) {
    if (!out.empty()) out += ' ';
    out += f.name;
    out += '=';
    // The const_cast only lets NumberOf serve both reading and writing; nothing is changed here.
    out += f.flag ? FormatBool(s.*f.flag) : FormatDouble(NumberOf(const_cast<AdSettings&>(s), f));
  }
  return out;
}

// Changes just the settings named in the text, and a repeated name takes its last value. Pairs
// before a bad one have already been stored in `s` when this returns false.
bool InputLog::ParseAdSettings(std::string_view text, AdSettings& s, std::string& problem) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view pair = text.substr(at, end - at);
    at = end + 1;
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    const AdField* field = nullptr;
    for (const AdField& f : kAdFields) {
      if (key == f.name) field = &f;
    }
    if (eq == std::string_view::npos || !field) {
      problem = "unknown advertisement setting '" + std::string(pair) + "'";
      return false;
    }
    std::string_view value = pair.substr(eq + 1);
    bool good = field->flag ? ParseBool(value, s.*field->flag) : ParseDouble(value, NumberOf(s, *field));
    if (!good) {
      problem = "advertisement setting " + std::string(key) + " cannot be '" + std::string(value) + "'";
      return false;
    }
  }
  return true;
}

}  // namespace th
