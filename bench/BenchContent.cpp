/*
 * Finds the data directory and loads the game content on first use, keeping both in function
 * statics so later calls return the same result; loading the content asks for the directory first.
 */
#include "bench/BenchContent.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/DataDir.h"
#include "content/DataLoader.h"
#include "platform/Log.h"

namespace th {

std::string BenchDataDir() {
  static std::string dir = [] {
    std::error_code ec;
    std::optional<std::string> found =
        FindDataDir("", ExecutablePath(nullptr), std::filesystem::current_path(ec).string());
    if (!found) {
      std::fprintf(stderr, "th_bench: no data directory found (run it from the source tree)\n");
      std::exit(2);
    }
    return *found;
  }();
  return dir;
}

std::shared_ptr<const GameContent> BenchContent() {
  // The sink is replaced before the load starts, so lines logged while loading are dropped too.
  static std::shared_ptr<const GameContent> content = [] {
    // The game's debug lines (the analytics trail) would drown the figures.
    Log::SetSink([](const std::string&) {});
    return std::make_shared<const GameContent>(LoadGameData(BenchDataDir()));
  }();
  return content;
}

}  // namespace th
