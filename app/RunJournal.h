#pragma once
// What the page keeps of the session while a run plays, so that the run survives a reload (a
// browser that discards a tab in the background, an app switch, an installed app closed): the
// session's input log (platform/InputLog.h) from the moment its engine started, with the seed and
// the save as they were then, and the digest of the state at the end of what was handed over.
// The page writes it to the browser's storage as it is handed over; on the next load the run is
// rebuilt from it (app/SessionRebuild.h) and goes on, paused.
//
// The journal says after every frame whether there is something to keep. Only a run in progress is
// kept; once its game over is recorded (the statistics shown and the best waves saved) the kept run
// is to be cleared at once, so a reload can never bring back a run that ended. Any input (a press,
// a tap, an advertisement's end) and the tower's fall are kept at the end of their frame, and the
// frames between inputs at least twice a second; so is everything when the page is hidden.
//
// One engine session holds at most one home-screen visit and one run: the bridge starts a fresh
// engine (and journal) when the game reloads its scene after a run.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/InputLog.h"

namespace th {

class Engine;

class RunJournal {
 public:
  enum class Due { Nothing, Keep, Ended };
  // Real seconds of frames kept at most unwritten when no input came.
  static constexpr double kKeepEvery = 0.5;
  // Frame lengths are handed to the core in steps of this, the remainder carried to the next
  // frame, so that a session's frames share a few lengths and its log stays small.
  static constexpr double kFrameTick = 1.0 / 240;

  // Starts journaling a fresh engine's session (it must not have run yet).
  explicit RunJournal(Engine& engine);
  // Goes on with a session rebuilt from `body` (SessionRebuild::body), which counts as kept.
  RunJournal(Engine& engine, std::string_view body);
  ~RunJournal();
  RunJournal(const RunJournal&) = delete;
  RunJournal& operator=(const RunJournal&) = delete;

  // The length to play a frame of `realDt` seconds with (kFrameTick steps, the rest carried).
  double FrameLength(double realDt);

  // After a frame: keep the journal now, clear the kept run (it ended), or nothing. `hidden` says
  // the page is going away or out of sight: whatever is new is kept.
  Due AfterFrame(bool hidden);
  // The log written since the last Take, in whole lines, and from now on counted as kept.
  std::string Take();
  // The wave the player sees (for the offer to go on), 0 outside a run.
  int Wave() const;

  // Real seconds between two snapshots of the whole core that the page keeps beside the journal,
  // so that a long run comes back from the last one and replays only the log after it.
  static constexpr double kSnapshotEvery = 120;
  // Right after a Take (nothing played since): the bytes of log kept so far when a snapshot of
  // the core should be taken now (the first of the run, `kSnapshotEvery` after the last one, or the
  // page going out of sight with something new kept), and from then on counted as taken; else 0.
  size_t SnapshotDue(bool hidden);
  // A snapshot would be due at the next take (the run's first, or `kSnapshotEvery` on): the page
  // then takes one at an idle moment, away from its frames.
  bool SnapshotWanted() const;

 private:
  Engine& engine_;
  InputLog::StringSink out_;
  std::unique_ptr<InputLog> log_;
  double carry_ = 0;
  size_t taken_ = 0;
  bool kept_ = false;  // a part of this run was handed over and not cleared since
  int64_t inputsKept_ = 0;
  double keptAt_ = 0;  // real time of the last Take
  bool overKept_ = false;
  int64_t takenFrame_ = -1;  // the frame count at the last Take
  double snapshotAt_ = 0;    // real time of the last snapshot
  size_t snapshotKept_ = 0;  // bytes of log kept at the last snapshot (0: none yet)
};

}  // namespace th
