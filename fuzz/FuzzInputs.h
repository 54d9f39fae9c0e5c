#pragma once
// What each fuzz target does with one input. The libFuzzer programs (fuzz_*.cpp, clang only)
// call these, and so does the test suite (FuzzReplayTest.cpp), which runs every input of the
// corpus in fuzz/corpus/ through the same code under the ordinary and sanitizer builds.
//
// Each returns "" when the reader handled the input the way it promises to, or what went
// wrong. A crash, a hang or a sanitizer report is a failure as well, of course.
#include <string>
#include <string_view>

namespace th {

// Arbitrary bytes as the save: read by the save file reader and by SaveStore at a launch.
// Never crashes; what is recovered is written back as a clean save with the same records.
std::string CheckSaveFileInput(std::string_view bytes);

// The first byte picks one of the seven data files ('0'..'6': upgrades, cards, workshop,
// waves, enemies, maps, scene) and how the rest is used: '0'..'6' take the rest as the file's
// text; '7'..'=' (the same files) read the rest as edits applied to the shipped file, so the
// loader's checks are reached far more often than through raw text. The loader either loads
// a configuration the game can run or throws DataError naming a data file; what it loads is
// built into scene "Game", a run is started and a few game seconds are played.
std::string CheckDataFileInput(std::string_view bytes);

// Arbitrary text as a scenario script: parsed, or refused with a ScriptError on a line that
// exists. Every parsed command parses the same way again from its own text.
std::string CheckScriptInput(std::string_view bytes);

// Arbitrary text as a scenario script, run against the real scene "Game" within a few game
// seconds (kFuzzScriptLimits): it runs, or stops with "line N: …" on a line that exists.
std::string CheckScriptRunInput(std::string_view bytes);

// Arbitrary bytes as an input log: refused with an InputLogError on a line that exists, or read
// and played back against the real scene "Game" within a few seconds, ending or stopping with an
// InputLogError.
std::string CheckReplayInput(std::string_view bytes);

// Arbitrary bytes as the page's calls into the browser bridge (th_init, then steps, pointers,
// widget presses, drags, scrolls, advertisement ends, snapshots, events, flushes) with any
// numbers: every call is taken, the snapshot stays JSON, nothing crashes.
std::string CheckBridgeCallsInput(std::string_view bytes);

// The data files in the order of the selector byte above.
inline constexpr const char* kFuzzDataFiles[] = {"upgrades.json", "cards.json", "workshop.json",
                                                 "waves.json",    "enemies.json", "maps.json",
                                                 "scene.json"};

}  // namespace th
