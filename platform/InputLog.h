#pragma once
// The input log of a session: everything from outside that reaches the game core, in order, so
// that the seed, the save at the start and the log together replay the session to the same state
// (InputReplay plays it back). A front-end starts a recording over its engine before anything
// runs; the platform's entry points then note themselves while it lasts: the loop's frames (with
// their real lengths), fixed-step runs and scene loads, pointer events on widgets, the world's
// pointer, the advertisement provider's settings and the ends of advertisements. What a front-end
// does to the core by name (a script's `set` and `call`, its saved-key writes) it notes through
// Command and SaveSet.
//
// Only the outermost input is noted. The click inside a press and the scene load a button asks for
// inside a frame are what the input caused, and the replay causes them again: an entry point opens
// an InputLog::Scope, and its recorder() is there only for the outermost one.
//
// The log is text, one event per line, each with the frame and fixed-step counts of the clock at
// the moment it happened (the replay checks them, so a replay that drifts stops where it drifts):
//
//   thunderhold-input-log 1
//   seed 3
//   save int gemAmountKey 100
//   save float thunderamountkey 0x43484000
//   begin
//   0 0 ads fill=true finish=true … rewarded.fillRate=1 …
//   0 0 load Game
//   0 0 frames 240 0.016666666666666666      (240 frames of that length in a row)
//   240 300 press Canvas#0/3:panelHome/0:btnStart
//   240 300 command set GameManager.coinAmount 500
//   300 410 scroll-list Canvas#0/3:panelCards/2:list -35.5   (a list dragged or wheeled)
//   0 0 screen 1080 2160 0 0 1080 2160 0 300 1080 1860   (canvas size, view and picture rectangles)
//   …
//   end 3f2a9c0b17e4d866                       (the digest of the final state, when given)
//
// A widget is named by its path from the scene root: the root object's name and which of the
// roots of that name it is, then for each level the child position and the child's name (the
// name is checked on replay). Names, keys and scene names escape '%', blanks and control bytes
// as %HH. Floats and doubles are written in their shortest exact form; saved floats as their
// bits, like the save file.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/AdService.h"
#include "platform/Math.h"
#include "platform/SaveFileFormat.h"
#include "platform/Widget.h"

namespace th {

class Engine;
class GameObject;
class GameTime;
class Scene;

class InputLog {
 public:
  static constexpr std::string_view kName = "thunderhold-input-log";
  static constexpr int kVersion = 1;
  // The most a reader takes of a log (a replay, a session gone on with): far above a long bot
  // session's log, whose frames are counted in runs of equal length.
  static constexpr size_t kMaxBytes = size_t{1} << 30;

  enum class WidgetEvent { Down, Up, Exit, Press };
  enum class PointerEvent { Down, Up, Move };

  // Opened by every entry point around its work. recorder() is the running recording when this
  // is the outermost input, else nullptr (also when nothing records).
  class Scope {
   public:
    Scope() : log_(current_) {
      if (log_) top_ = log_->depth_++ == 0;
    }
    ~Scope() {
      if (log_) --log_->depth_;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    InputLog* recorder() const { return top_ ? log_ : nullptr; }

   private:
    InputLog* log_;
    bool top_ = false;
  };

  // Where the log's text goes, in whole lines.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void Write(std::string_view lines) = 0;
    virtual void Flush() {}
    virtual bool ok() const { return true; }
  };
  // The log kept in memory (the browser's journal of a run).
  class StringSink : public Sink {
   public:
    void Write(std::string_view lines) override { text.append(lines); }
    std::string text;
  };

  // Starts recording the engine's inputs into `out`: writes the header (the seed, every saved
  // entry) at once. The engine must not have run yet (no frame, no scene, no random draw): a
  // recording begins with the session. One recording at a time.
  InputLog(Sink& out, Engine& engine);
  // The same into a stream (a file, a test's string stream); platform/InputLogStream.cpp, so that
  // a program that keeps its log in memory carries no stream library.
  InputLog(std::ostream& out, Engine& engine);
  // Goes on with a log that `out` already holds up to its last event (without its end line): the
  // engine was rebuilt by replaying that log (InputReplay) and now plays on. Writes nothing until
  // the next input; the advertisement settings count as written as the replay left them.
  struct Continue {};
  InputLog(Sink& out, Engine& engine, Continue);
  InputLog(std::ostream& out, Engine& engine, Continue);
  // Stops recording; ends the log (without a digest) unless End was called.
  ~InputLog();
  InputLog(const InputLog&) = delete;
  InputLog& operator=(const InputLog&) = delete;

  // The running recording, or nullptr.
  static InputLog* Recording() { return current_; }

  // Noted by the entry points.
  void Frame(double realDt);
  void FixedSteps(int n);
  void LoadScene(const std::string& name);
  void RequestLoad(const std::string& name);
  void Widget(WidgetEvent event, const GameObject* widget);
  void Pointer(PointerEvent event, Vec2 at);
  void Drag(float referencePixels);
  void Scroll(float amount);
  void AdFinished(bool watched);
  // A list scrolled by dy reference pixels (a finger's drag in it, the wheel).
  void ListScroll(const GameObject* list, float dy);
  // The screen's shape as the front-end set it (canvas, view, picture: where a tap lands).
  void ScreenShape(const Rect& canvas, const Rect& view, const Rect& picture);
  // Noted by a front-end: a saved value it wrote, a command it ran by name (one line of text).
  void SaveSet(const std::string& key, SaveValue value);
  void Command(std::string_view text);

  // Writes out the frames held back for their run (a run of equal frames is one line), so that
  // what `out` holds is the whole session so far; the log goes on. The next frame starts a new run.
  void Sync();
  // Writes the last line, with the digest of the final state (may be empty), and stops.
  void End(const std::string& digest);
  // False once writing the log failed.
  bool ok() const;
  // Events other than frames written so far (presses, taps, advertisement ends, scene loads …).
  int64_t inputs() const { return inputs_; }

  // The path of a widget as the log names it ("-" for none); the replay finds it again with
  // FindWidget (nullptr when the path leads nowhere or a name differs).
  static std::string WidgetPath(const GameObject* widget);
  static GameObject* FindWidget(Scene& scene, std::string_view path);
  // The escaping of names and keys, and its reverse (false for a malformed escape).
  static std::string Escape(std::string_view text);
  static bool Unescape(std::string_view text, std::string& out);
  // The advertisement settings as an `ads` line writes them ("fill=true finish=true …"), and back.
  static std::string FormatAdSettings(const AdSettings& s);
  static bool ParseAdSettings(std::string_view text, AdSettings& s, std::string& problem);

 private:
  // A line as it is written: built up in place and handed to the sink at its '\n'.
  class Line {
   public:
    explicit Line(Sink& sink) : sink_(sink) {}
    Line& operator<<(std::string_view text) {
      text_.append(text);
      if (!text.empty() && text.back() == '\n') {
        sink_.Write(text_);
        text_.clear();
      }
      return *this;
    }
    Line& operator<<(char c) {
      text_ += c;
      if (c == '\n') {
        sink_.Write(text_);
        text_.clear();
      }
      return *this;
    }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>,
                                        int> = 0>
    Line& operator<<(T v) {
      text_ += std::to_string(v);
      return *this;
    }
    Sink& sink() const { return sink_; }

   private:
    Sink& sink_;
    std::string text_;
  };

  InputLog(std::unique_ptr<Sink> own, Engine& engine);
  InputLog(std::unique_ptr<Sink> own, Engine& engine, Continue);
  // Starts an event line: pending frames first, then any change of the advertisement settings.
  Line& Begin(std::string_view verb);
  void NoteAdSettings();
  void FlushFrames();
  void Stop();

  std::unique_ptr<Sink> ownSink_;  // the stream's, when made from one
  Line out_;
  const GameTime& clock_;
  const AdService& ads_;
  AdSettings lastAds_;  // as the log last wrote them (the defaults until the first `ads` line)
  // A run of frames of one length, written when something else comes.
  int64_t framesPending_ = 0;
  double frameLength_ = 0;
  // The text of the frame length last written: a session's frames mostly share one length, and
  // finding a double's shortest text takes many conversions. Empty until one is written.
  double writtenLength_ = 0;
  std::string writtenLengthText_;
  int64_t runFrame_ = 0, runStep_ = 0;
  int depth_ = 0;
  int64_t inputs_ = 0;
  bool ended_ = false;

  static inline InputLog* current_ = nullptr;
};

}  // namespace th
