#pragma once
// Reading a stored number into the range the game can use. A save may hold anything a
// damaged file or an edited one can hold: a value outside [low, high] is brought to the
// nearest end (negative counts to 0), a float that is not a finite number to its default,
// and each correction writes one log line naming the key. The stored value is left as it
// is; the game's next write of the key replaces it.
#include <cstdint>
#include <string>

namespace th {

class SaveStore;

// The range rule itself, for every way a number reaches the game from outside (a save, a script,
// a replayed log): a value outside [low, high] becomes the nearest end.
template <class V>
constexpr V NearestInRange(V v, V low, V high) {
  return v < low ? low : v > high ? high : v;
}

int32_t ReadStoredInt(const SaveStore& save, const std::string& key, int32_t def, int32_t low, int32_t high);
// A stored flag (0 or 1): any other value is no flag at all and reads as def, logged likewise.
int32_t ReadStoredFlag(const SaveStore& save, const std::string& key, int32_t def);
float ReadStoredFloat(const SaveStore& save, const std::string& key, float def, float low, float high);

}  // namespace th
