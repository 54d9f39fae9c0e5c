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

int32_t ReadStoredInt(const SaveStore& save, const std::string& key, int32_t def, int32_t low, int32_t high);
float ReadStoredFloat(const SaveStore& save, const std::string& key, float def, float low, float high);

}  // namespace th
