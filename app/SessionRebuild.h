#pragma once
// Goes on with a session that was stopped (a page reloaded, a program ended mid-run) from its kept
// input log (platform/InputLog.h): a fresh engine from the log's seed and the save as it was when
// the session began, every recorded input played back at full speed, then the state checked
// against the digest the log recorded. Only a rebuild that comes to that digest goes on: its save
// is then released to the real storage, and the recording goes on after the log's last event, so
// the session can be stopped and rebuilt again. A log that does not come to its digest (another
// build of the game, damaged storage) changes nothing: the held save is dropped unwritten.
//
// The rebuilt session is the same session, not a new start: nothing the log holds is undone or
// played twice.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/HeldSaveBackend.h"
#include "platform/InputReplay.h"

namespace th {

class Engine;
class WidgetInput;

class SessionRebuild {
 public:
  // Reads the kept log; throws InputLogError when it cannot be read.
  explicit SessionRebuild(std::string log);

  uint64_t seed() const { return replay_.seed(); }
  const InputReplay& replay() const { return replay_; }
  // The recorded digest; empty when the log has none (a native session cut short).
  const std::string& digest() const { return replay_.digest(); }

  // The save backend for the rebuilt engine: it reads the log's save and holds every write until
  // Release. Asked once, before the engine is made.
  std::unique_ptr<SaveBackend> Save(std::unique_ptr<SaveBackend> beneath);

  // The engine already stands where the log's first `offset` bytes bring it (a snapshot of the
  // session taken there was put back): only the events after them are played. `offset` must be
  // the start of an event line; throws InputLogError otherwise.
  void StartAt(size_t offset);

  // Plays on for about `work` frames and fixed steps; true once the whole log is played. Throws
  // InputLogError where the rebuild drifts from the log.
  bool Play(Engine& engine, WidgetInput& widgets, const InputReplay::CommandRunner& command,
            int64_t work = INT64_MAX);
  double progress() const { return replay_.Progress(at_); }
  // Every event of the log was played (a rebuild that stopped part way is not).
  bool played() const { return at_.event >= replay_.eventCount(); }

  // After the whole log: empty when the digest of the rebuilt state (`now`, taken the way the
  // recording took its own: StateDigest natively, SceneDigest in the browser) is the recorded one
  // (or the log recorded none), else why not.
  std::string Check(const std::string& now) const;
  // The whole log played at once and the state it comes to checked (`now` takes the digest as
  // Check's is taken): empty when the session may go on, else why not (where it drifted, a noted
  // command that failed, or the digest it came to).
  std::string PlayAndCheck(Engine& engine, WidgetInput& widgets, const InputReplay::CommandRunner& command,
                           const std::function<std::string()>& now);
  // The rebuild is right: the save goes to the storage beneath from now on. False, with error,
  // when its first write failed (the save store tries again at its next change).
  bool Release(std::string& error);

  // The log up to its last event: a recording that goes on writes this first (InputLog::Continue).
  std::string_view body() const { return std::string_view(log_).substr(0, replay_.bodyLength()); }

 private:
  std::string log_;
  InputReplay replay_;
  InputReplay::Position at_;
  HeldSaveBackend* held_ = nullptr;  // owned by the engine's save store
};

}  // namespace th
