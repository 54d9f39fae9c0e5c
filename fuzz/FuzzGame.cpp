/*
 * Shares one loaded configuration between callers and mutes the log by swapping its sink.
 */
#include "fuzz/FuzzGame.h"

#include <string>

#include "content/DataLoader.h"
#include "platform/Log.h"

namespace th {

std::shared_ptr<const GameContent> ShippedGame() {
  static const std::shared_ptr<const GameContent> content =
      std::make_shared<const GameContent>(LoadGameData(TH_SOURCE_DIR "/data"));
  return content;
}

QuietLog::QuietLog() : previous_(Log::SetSink([](const std::string&) {})) {}
// Overlapping guards must end in reverse order, or a silent sink is put back.
QuietLog::~QuietLog() { Log::SetSink(previous_); }

}  // namespace th
