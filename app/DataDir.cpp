/*
 * Probes candidate places for a data directory by testing for one known file, and reports the
 * program's own path, from which the first probe can start. A failed probe counts as not found
 * instead of throwing.
 */
#include "app/DataDir.h"

#include <filesystem>
#include <system_error>

namespace th {
namespace fs = std::filesystem;
namespace {

bool HoldsData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "upgrades.json", ec);
}

}  // namespace

std::optional<std::string> FindDataDir(const std::string& given, const std::string& executablePath,
                                       const std::string& workingDirectory) {
  if (!given.empty()) return given;
  if (!executablePath.empty()) {
    fs::path beside = fs::path(executablePath).parent_path() / "data";
    if (HoldsData(beside)) return beside.string();
  }
  if (!workingDirectory.empty()) {
    for (fs::path dir = fs::path(workingDirectory);; dir = dir.parent_path()) {
      if (HoldsData(dir / "data")) return (dir / "data").string();
      // The root directory is its own parent, and so is the empty path that a relative start ends
      // in.
      if (dir == dir.parent_path()) break;
    }
  }
  return std::nullopt;
}

std::string ExecutablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  fs::path p = fs::absolute(argv0 ? argv0 : "", ec);
  return ec ? std::string() : p.string();
}

}  // namespace th
