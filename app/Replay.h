#pragma once
// Replays a recorded session (`thunderhold replay LOG`): a fresh engine from the log's seed and its
// save at the start (kept in memory: the replay touches no save file), scene "Game" from the data,
// every recorded input played back through the same entry points, then the digest of the final
// state printed as "digest = HEX" and compared with the one the recording ended with.
//
//   thunderhold replay LOG [--data DIR] [--print-state]
//
// --print-state prints the state the digest is taken over ("Class.field = value" lines) before
// the digest, to find where two sessions part. The log is read as a save is: an ordinary file of
// at most InputLog::kMaxBytes (a named pipe or a device under its name is refused at once).
#include <iosfwd>
#include <string>

#include "content/GameData.h"

namespace th {

struct ReplayOptions {
  std::string log;
  bool printState = false;
};

// 0 when the replay ends on the recorded digest (or the log carries none), 1 when it ends on
// another, 2 when the log cannot be read or the replay drifts from it (the problem names the line).
int RunReplay(const ReplayOptions& options, const GameData& data, std::ostream& out, std::ostream& err);

}  // namespace th
