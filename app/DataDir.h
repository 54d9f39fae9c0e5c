#pragma once
// Finding the game's data files (data/*.json) wherever the program is started:
// the directory given on the command line; else data/ beside the executable
// (the build copies it there); else the first data/ holding upgrades.json in the
// working directory or one of its parents (a run from inside the source tree).
#include <optional>
#include <string>

namespace th {

// The data directory, or nullopt when none is found. `given` (from --data) is
// taken as it is, even if it does not exist, so that the loader's error names it.
std::optional<std::string> FindDataDir(const std::string& given, const std::string& executablePath,
                                       const std::string& workingDirectory);

// This program's own path (from the system when it can tell, else argv[0]).
std::string ExecutablePath(const char* argv0);

}  // namespace th
