#pragma once
// Plays an input log (platform/InputLog.h) back. The front-end builds a fresh engine from the log's
// seed and its save at the start, registers the same scenes, then Play feeds every event through
// the same entry points the session used: frames of the recorded lengths, fixed-step runs, scene
// loads, widget and world pointer events, the advertisement provider's settings and finishes,
// saved-key writes, and the noted commands (which the front-end runs, since only it knows them).
//
// Each event must come at the frame and fixed step the recording saw it at; the first one that
// does not stops the replay with an InputLogError naming the log line, so a replay that drifts
// says where. A log cut short (a session that crashed) replays as far as it goes.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AdService.h"
#include "platform/Math.h"
#include "platform/SaveFileFormat.h"

namespace th {

class Engine;
class WidgetInput;

// A malformed log line, or an event the replay could not match. what() says what; line() where.
class InputLogError : public std::runtime_error {
 public:
  InputLogError(int line, const std::string& problem)
      : std::runtime_error("line " + std::to_string(line) + ": " + problem), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// How much a log may play back: the real seconds of all its frames and fixed steps together (a
// fixed step counted as 0.02 s, a frame as at least a 60th of a second). A log beyond it, or with a frame length that is not a number of
// seconds, is refused with its line as it is read, so that no replay runs for days.
struct ReplayLimits {
  double totalSeconds = 24 * 3600.0;
  double frameLength = 3600;  // the longest one frame may be
};

class InputReplay {
 public:
  // Runs one noted command (a script line); throws std::exception when it cannot.
  using CommandRunner = std::function<void(const std::string& text)>;

  // Reads a whole log. Throws InputLogError at the first malformed line.
  explicit InputReplay(std::string_view log, const ReplayLimits& limits = {});

  uint64_t seed() const { return seed_; }
  // The saved entries at the start in key order, and the same as a save file for a MemorySaveBackend.
  const std::vector<SaveEntry>& save() const { return save_; }
  std::string SaveFile() const;
  // The digest the recording ended with; empty when it gave none or the log was cut short.
  const std::string& digest() const { return digest_; }
  // The log's end line was there.
  bool complete() const { return complete_; }
  size_t eventCount() const { return events_.size(); }

  // Feeds every event into the engine, in order. Throws InputLogError at the first event that
  // does not match the recording (its frame or step, a widget path that leads nowhere, a scene
  // that is not registered, a command that fails).
  void Play(Engine& engine, WidgetInput& widgets, const CommandRunner& command) const;

  // The same in pieces, so that a front-end can show how far a long replay has come: where the
  // replay stands (the next event, and the frames of it already played) and how much is done.
  struct Position {
    size_t event = 0;
    int64_t framesDone = 0;
  };
  // Plays on from `at` for about `work` units (a frame or a fixed step counts one) and moves `at`
  // on; true once every event has been played. Throws InputLogError as Play does.
  bool PlaySome(Engine& engine, WidgetInput& widgets, const CommandRunner& command, Position& at,
                int64_t work) const;
  // Where a replay stands once every event before log line `line` (counted from 1) is played.
  Position AtLine(int line) const;
  // The share of the log's work played at `at`, 0 to 1.
  double Progress(const Position& at) const;
  // Bytes of the log before its end line (the whole log when it has none): what a recording that
  // goes on after the replay begins with (InputLog::Continue).
  size_t bodyLength() const { return bodyLength_; }

 private:
  enum class Kind {
    Frames, Steps, Load, RequestLoad, WidgetDown, WidgetUp, WidgetExit, WidgetPress,
    PointerDown, PointerUp, PointerMove, Drag, Scroll, Ads, AdFinish, SaveSet, Command, Screen, ListScroll
  };
  struct Event {
    int line = 0;
    int64_t frame = 0, step = 0;
    Kind kind = Kind::Frames;
    std::string text;  // scene name, widget path, saved key or command
    int64_t count = 0;
    double number = 0;  // frame length, drag, scroll
    Vec2 point;
    bool flag = false;
    SaveValue value;
    AdSettings ads;
    float shape[10] = {};  // screen: canvas width and height, view and picture rectangles
  };

  void ParseEvent(int line, std::string_view text, const ReplayLimits& limits);
  void PlayOne(const Event& e, Engine& engine, WidgetInput& widgets, const CommandRunner& command) const;
  static int64_t WorkOf(const Event& e);
  void CheckClock(const Event& e, Engine& engine) const;

  uint64_t seed_ = 1;
  std::vector<SaveEntry> save_;
  std::vector<Event> events_;
  std::string digest_;
  bool complete_ = false;
  double seconds_ = 0;  // played by the events read so far
  int64_t work_ = 0;    // of all events (WorkOf)
  size_t bodyLength_ = 0;
};

}  // namespace th
