#pragma once
// The shipped game for the fuzz targets that play it: its data, loaded once per process, and the
// few bounds every played input keeps to so that one input never runs for long.
#include <functional>
#include <memory>
#include <string>

#include "app/ScriptParser.h"
#include "content/GameScene.h"

namespace th {

std::shared_ptr<const GameContent> ShippedGame();
// The game's debug lines off while it lives: they only slow the fuzzing down.
class QuietLog {
 public:
  QuietLog();
  ~QuietLog();
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  std::function<void(const std::string&)> previous_;
};

// How much one fuzz input may play: a few game seconds.
inline constexpr ScriptLimits kFuzzScriptLimits{250, 2.0, 4.0, 64};

}  // namespace th
