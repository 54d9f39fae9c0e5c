#pragma once

#include <string>

#include "content/DataError.h"
#include "content/GameData.h"

namespace th {

// Reads and checks every data file in `dir` (upgrades, cards, workshop,
// waves, enemies, maps, scene; see data/FORMAT.md). Throws DataError naming
// the file and the field at the first problem: a missing file, bad JSON, a
// missing field, a wrong type, a value out of range or a list of the wrong
// length. Fields the game does not know are ignored.
GameData LoadGameData(const std::string& dir);

}  // namespace th
