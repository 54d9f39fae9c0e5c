#pragma once
// The game's data, loaded once for every benchmark of the program (found from the working
// directory upwards, as the program finds it; run the benchmarks from the source tree or the
// build folder).
#include <memory>
#include <string>

#include "content/GameScene.h"

namespace th {

std::shared_ptr<const GameContent> BenchContent();
// Where those data files are.
std::string BenchDataDir();

}  // namespace th
