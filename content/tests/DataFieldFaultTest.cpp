// Every field of every shipped data file, in turn removed, given a value of the wrong type and
// given a value out of range: the loader must refuse each such copy with a DataError naming the
// file and the field. The cases come from walking the shipped JSON, so a field added to the
// data is covered without a new test; the few fields that may legitimately take such a value
// are listed below, each with the reason.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/DataLoader.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const char* const kDataFiles[] = {"upgrades.json", "cards.json", "workshop.json", "waves.json",
                                  "enemies.json",  "maps.json",  "scene.json"};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWhole(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// ---------------------------------------------------------------- the fields

// One value somewhere in a data file, with its path written the way DataError writes it:
// "atk[3].price", "spawnPoints[1][2]".
struct Field {
  Json::json_pointer pointer;
  std::string path;
  bool member;       // an object member (can be removed), not an array element
  bool coordinate;   // one axis of a point [x, y, z]
  const Json* value;
};

// Every object member is walked. The elements of a list are read by one loop in the loader, so
// of a list longer than three the first and the last element stand for the rest (points and
// other short lists are walked whole).
void Walk(const Json& node, const Json::json_pointer& pointer, const std::string& path,
          std::vector<Field>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      std::string child = path.empty() ? it.key() : path + "." + it.key();
      out.push_back({pointer / it.key(), child, true, false, &it.value()});
      Walk(it.value(), pointer / it.key(), child, out);
    }
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) {
      if (node.size() > 3 && i != 0 && i + 1 != node.size()) continue;
      const Json& element = node[i];
      bool coordinate = node.size() == 3 && std::all_of(node.begin(), node.end(),
                                                        [](const Json& e) { return e.is_number(); });
      std::string child = path + "[" + std::to_string(i) + "]";
      out.push_back({pointer / i, child, false, coordinate, &element});
      Walk(element, pointer / i, child, out);
    }
  }
}

// "atk[3].price" -> "atk[i].price", the form the allow-lists are written in.
std::string Pattern(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '[') {
      out += "[i]";
      i = path.find(']', i);
    } else {
      out += path[i];
    }
  }
  return out;
}

// '*' stands for any run of characters.
bool Matches(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*') return Matches(pattern + 1, text) || (*text != '\0' && Matches(pattern, text + 1));
  return *pattern == *text && Matches(pattern + 1, text + 1);
}

// ------------------------------------------------------------ the allow-lists

struct Allowed {
  const char* file;
  const char* pattern;  // Pattern() form; '*' for any run of characters
};

// Fields the loader may do without.
const Allowed kOptional[] = {
    {"scene.json", "cardObjects.*.center"},  // a volume sits at its object's position unless moved
    {"waves.json", "endlessGrowthPercent"},         // the endless waves then come round the same
    {"waves.json", "endlessGrowthAfter"},           // the growth then starts with the endless waves
    {"upgrades.json", "*[i].labelAfterPurchase"},  // a purchase writes the label as it was built
    {"cards.json", "cards[i].modifiers"},          // a card that modifies no value
};

// Fields that take any number, negative ones too.
const Allowed kAnyNumber[] = {
    // Upgrade values: increments may be negative (the shockwave interval shrinks); maxValue
    // limits nothing.
    {"upgrades.json", "*[i].initvalue"},
    {"upgrades.json", "*[i].valueIncrement"},
    {"upgrades.json", "*[i].maxValue"},
    // Positions and offsets.
    {"enemies.json", "enemies.*.colliderCenter[i]"},
    {"enemies.json", "enemies.*.shootPos[i]"},
    {"scene.json", "tower.position[i]"},
    {"scene.json", "tower.colliderCenter[i]"},
    {"scene.json", "spawnPoints[i][i]"},  // as long as the point stays out of the gun's range
    {"scene.json", "firstAidPoints[i][i]"},
    {"scene.json", "camera.*[i]"},  // and rotation speeds, which may turn either way
    {"scene.json", "orbs.height"},
    {"scene.json", "cardObjects.*.center[i]"},
    {"scene.json", "cardObjects.*.spinSpeed"},  // either direction
};

// Texts that may be empty: a sound left unassigned plays nothing.
const Allowed kEmptyText[] = {
    {"scene.json", "sounds.enemyHitSFX.*"},
    {"scene.json", "sounds.enemyDeathSFX.*"},
};

template <size_t N>
const Allowed* Find(const Allowed (&list)[N], const std::string& file, const std::string& path) {
  const std::string pattern = Pattern(path);
  for (const Allowed& a : list)
    if (file == a.file && Matches(a.pattern, pattern.c_str())) return &a;
  return nullptr;
}

// ---------------------------------------------------------------- the loads

// A copy of the shipped data in a temporary directory; one file at a time is replaced by a
// mutated copy and put back after the load.
class DataCopy {
 public:
  DataCopy() {
    std::string pattern = ::testing::TempDir() + "th-fields-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    for (const char* file : kDataFiles) {
      shipped_[file] = ReadWhole(fs::path(TH_SOURCE_DIR "/data") / file);
      WriteWhole(dir_ / file, shipped_[file]);
    }
  }
  ~DataCopy() {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  bool Ready() const { return !dir_.empty(); }
  std::string PathOf(const std::string& file) const { return (dir_ / file).string(); }

  // Loads with `file` replaced by `text`; the error, or nullopt when the copy loads.
  std::optional<DataError> Load(const std::string& file, const std::string& text) {
    WriteWhole(dir_ / file, text);
    std::optional<DataError> error;
    try {
      LoadGameData(dir_.string());
    } catch (const DataError& e) {
      error = e;
    }
    WriteWhole(dir_ / file, shipped_[file]);
    return error;
  }

 private:
  fs::path dir_;
  std::map<std::string, std::string> shipped_;
};

enum class Fault { Removed, WrongType, OutOfRange };

struct Mutation {
  std::string description;  // "set to -1", ...
  Json value;               // the new value, unless removed
  const Allowed* allowed;   // when the loader may accept it, the reason
};

// What is tried on a field for a fault. Out of range means below every lower bound the data
// knows (-1) and beyond what the game's 32-bit numbers hold (1e39) for numbers (every number
// has an upper bound, doubles too: the game computes with them), empty for
// texts and lists, and no members at all for objects.
std::vector<Mutation> MutationsOf(Fault fault, const std::string& file, const Field& f) {
  const Json& v = *f.value;
  switch (fault) {
    case Fault::Removed:
      return {{"removed", Json(), Find(kOptional, file, f.path)}};
    case Fault::WrongType:
      if (v.is_number()) return {{"set to the text \"7\"", "7", nullptr}};
      if (v.is_string()) return {{"set to the number 7", 7, nullptr}};
      if (v.is_array()) return {{"set to an object", Json::object(), nullptr}};
      if (v.is_object()) return {{"set to a list", Json::array(), nullptr}};
      return {{"set to a list", Json::array(), nullptr}};
    case Fault::OutOfRange:
      if (v.is_number())
        return {{"set to -1", -1, Find(kAnyNumber, file, f.path)},
                {"set to 1e39", 1e39, nullptr}};
      if (v.is_string()) return {{"set to \"\"", "", Find(kEmptyText, file, f.path)}};
      if (v.is_array()) return {{"set to []", Json::array(), nullptr}};
      if (v.is_object()) return {{"set to {}", Json::object(), nullptr}};
      return {};
  }
  return {};
}

// The error must name the mutated file and the field: the field itself, a field inside it
// (an emptied object misses its first member), or for one coordinate, the point it belongs to.
bool NamesTheField(const DataError& e, const std::string& filePath, const Field& f) {
  if (e.file() != filePath) return false;
  const std::string& at = e.fieldPath();
  bool field = at == f.path || at.rfind(f.path + ".", 0) == 0 || at.rfind(f.path + "[", 0) == 0;
  bool point = f.coordinate && at == f.path.substr(0, f.path.rfind('['));
  const std::string what = e.what();
  return (field || point) && what.find(filePath) != std::string::npos &&
         what.find(at) != std::string::npos;
}

struct FaultCase {
  const char* file;
  Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  static const char* const kFaults[] = {"removed", "wrong type", "out of range"};
  *out << c.file << ", " << kFaults[static_cast<int>(c.fault)];
}

class DataFieldFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DataFieldFault, NamesTheFileAndTheField) {
  const std::string file = GetParam().file;
  DataCopy copy;
  ASSERT_TRUE(copy.Ready());
  const Json shipped = Json::parse(ReadWhole(fs::path(TH_SOURCE_DIR "/data") / file));
  std::vector<Field> fields;
  Walk(shipped, Json::json_pointer(), "", fields);
  ASSERT_FALSE(fields.empty());

  Json doc = shipped;
  int loads = 0;
  std::vector<std::string> failures;
  std::set<const Allowed*> used;
  for (const Field& f : fields) {
    if (GetParam().fault == Fault::Removed && !f.member) continue;  // list lengths: DataLoaderTest
    for (const Mutation& m : MutationsOf(GetParam().fault, file, f)) {
      // Mutated in place and put back, rather than copying the document for every load.
      std::string text;
      Json& place = doc.at(f.pointer);
      Json kept = std::exchange(place, m.value);
      if (GetParam().fault == Fault::Removed) {
        Json& parent = doc.at(f.pointer.parent_pointer());
        parent.erase(f.pointer.back());
        text = doc.dump();
        parent[f.pointer.back()] = std::move(kept);
      } else {
        text = doc.dump();
        place = std::move(kept);
      }
      ++loads;
      std::optional<DataError> error = copy.Load(file, text);
      if (!error && m.allowed) {
        used.insert(m.allowed);
      } else if (!error) {
        failures.push_back(f.path + " " + m.description + ": loaded without an error");
      } else if (!NamesTheField(*error, copy.PathOf(file), f)) {
        failures.push_back(f.path + " " + m.description + ": " + error->what());
      }
    }
  }

  // An allow-list entry that no longer lets anything through is stale (the loader got stricter
  // or the field is gone): take it out.
  auto checkUsed = [&](const auto& list, Fault fault) {
    if (GetParam().fault != fault) return;
    for (const Allowed& a : list)
      if (file == a.file && !used.count(&a)) failures.push_back(std::string("allowed but never needed: ") + a.pattern);
  };
  checkUsed(kOptional, Fault::Removed);
  checkUsed(kAnyNumber, Fault::OutOfRange);
  checkUsed(kEmptyText, Fault::OutOfRange);

  RecordProperty("loads", loads);
  std::string report;
  for (size_t i = 0; i < failures.size() && i < 40; ++i) report += "\n  " + failures[i];
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << loads << " mutated copies of " << file
                                << " were not refused with the field named:" << report;
}

std::vector<FaultCase> AllCases() {
  std::vector<FaultCase> cases;
  for (const char* file : kDataFiles)
    for (Fault fault : {Fault::Removed, Fault::WrongType, Fault::OutOfRange}) cases.push_back({file, fault});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  static const char* const kFaults[] = {"Removed", "WrongType", "OutOfRange"};
  std::string file = info.param.file;
  return file.substr(0, file.find('.')) + "_" + kFaults[static_cast<int>(info.param.fault)];
}

INSTANTIATE_TEST_SUITE_P(EveryField, DataFieldFault, ::testing::ValuesIn(AllCases()), CaseName);

// ------------------------------------------------- inputs the fuzzer broke it with

// Each of these once escaped the loader as something other than a DataError, or as undefined
// behaviour (fuzz/corpus/data_loader/crash-*).
TEST(DataFileFuzzRegression, RefusedWithTheFileNamed) {
  struct Case {
    const char* label;
    const char* file;
    std::function<std::string(std::string)> edit;  // shipped text -> broken text
    const char* expected;                          // after "<dir>/<file>: "
  };
  const Case cases[] = {
      // nlohmann's parser throws out_of_range, not parse_error, for a number beyond a double.
      {"number beyond a double", "cards.json", [](std::string) { return std::string("-1e400"); },
       "invalid JSON: number overflow parsing '-1e400'"},
      {"number beyond a double inside the file", "enemies.json",
       [](std::string text) { return text.replace(text.find("45"), 2, "4e500"); },
       "invalid JSON: number overflow parsing '4e500'"},
      // The seven quotas of a wave add up in an int: their sum overflowed.
      {"quotas whose sum overflows", "waves.json",
       [](std::string text) {
         Json j = Json::parse(text);
         j["tankPerWave"][0] = 2147483647;
         return j.dump();
       },
       "tankPerWave[0]: must be at most 10000 (is 2147483647)"},
      // Above 0 as a double, so it passed the check, but 0 as the float the game keeps: an
      // enemy that never moves.
      {"positive number that is 0 as a float", "enemies.json",
       [](std::string text) {
         Json j = Json::parse(text);
         j["enemies"]["boss"]["speed"] = 1e-300;
         return j.dump();
       },
       "enemies.boss.speed: is too small to tell from 0 (is 1e-300)"},
  };
  DataCopy copy;
  ASSERT_TRUE(copy.Ready());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::optional<DataError> error;
    ASSERT_NO_THROW(error = copy.Load(c.file, c.edit(ReadWhole(fs::path(TH_SOURCE_DIR "/data") / c.file))));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(std::string(error->what()), copy.PathOf(c.file) + ": " + c.expected);
  }
}

// Values the loader once accepted that the game cannot run with: each now has a bound.
TEST(DataRanges, ExtremeValuesAreRefusedWithTheirBound) {
  struct Case {
    const char* file;
    const char* pointer;  // a JSON pointer into the shipped file
    Json value;
    const char* expected;  // after "<dir>/<file>: "
  };
  const Case cases[] = {
      {"upgrades.json", "/atk/0/initvalue", 2147483648.0, "atk[0].initvalue: must be at most 1e+06 (is 2.14748e+09)"},
      {"upgrades.json", "/def/11/valueIncrement", -1e308, "def[11].valueIncrement: must be at least -1e+06 (is -1e+308)"},
      {"upgrades.json", "/util/7/priceIncrementInGame", 1e308, "util[7].priceIncrementInGame: must be at most 1e+09 (is 1e+308)"},
      {"upgrades.json", "/atk/0/price", 2147483647, "atk[0].price: must be at most 1000000000 (is 2147483647)"},
      {"cards.json", "/newCardUnlockCost", 2147483647, "newCardUnlockCost: must be at most 1000000000 (is 2147483647)"},
      {"enemies.json", "/enemies/boss/damage", 1e38, "enemies.boss.damage: must be at most 1e+06 (is 1e+38)"},
      {"enemies.json", "/enemies/tank/attackDelayMax", 1e30, "enemies.tank.attackDelayMax: must be at most 3600 (is 1e+30)"},
      {"scene.json", "/spawnPoints/0/0", 3e38, "spawnPoints[0][0]: must be at most 1000 (is 3e+38)"},
      {"scene.json", "/gun/rangeBaseScale", 1e6, "gun.rangeBaseScale: must be at most 1000 (is 1e+06)"},
      {"scene.json", "/startingCoins", 2147483647, "startingCoins: must be at most 1000000000 (is 2147483647)"},
      {"waves.json", "/bossPerWave/3", 10001, "bossPerWave[3]: must be at most 10000 (is 10001)"},
  };
  DataCopy copy;
  ASSERT_TRUE(copy.Ready());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    Json j = Json::parse(ReadWhole(fs::path(TH_SOURCE_DIR "/data") / c.file));
    j[Json::json_pointer(c.pointer)] = c.value;
    std::optional<DataError> error = copy.Load(c.file, j.dump(1));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(std::string(error->what()), copy.PathOf(c.file) + ": " + c.expected);
  }
}

// A key given twice is refused in every file, wherever it is, by its name and place.
TEST(DataRanges, ADuplicateKeyIsAnErrorNamingIt) {
  DataCopy copy;
  ASSERT_TRUE(copy.Ready());
  for (const char* file : kDataFiles) {
    SCOPED_TRACE(file);
    const std::string shipped = ReadWhole(fs::path(TH_SOURCE_DIR "/data") / file);
    const Json j = Json::parse(shipped);
    // The first member again, ahead of the file's own.
    const std::string first = j.begin().key();
    std::string text = shipped;
    text.insert(text.find('{') + 1, "\"" + first + "\": " + j.begin().value().dump() + ",");
    std::optional<DataError> error = copy.Load(file, text);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(std::string(error->what()), copy.PathOf(file) + ": " + first + ": the key \"" + first + "\" is given twice");
  }
  // Deep inside a list, with the place named the way every other message names it.
  std::string text = ReadWhole(fs::path(TH_SOURCE_DIR "/data/enemies.json"));
  Json j = Json::parse(text);
  j["enemies"]["fighters"][0]["zzDuplicate"] = 1;
  text = j.dump(1);
  text.insert(text.find("\"zzDuplicate\""), "\"zzDuplicate\": 2,");
  std::optional<DataError> error = copy.Load("enemies.json", text);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->fieldPath(), "enemies.fighters[0].zzDuplicate");
}

}  // namespace
}  // namespace th
