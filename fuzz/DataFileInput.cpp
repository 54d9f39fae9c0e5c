// One data file replaced by fuzz input, the six others as shipped. The loader must either give
// a configuration the game can run or a DataError naming a data file: never another exception,
// never a crash.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/DataLoader.h"
#include "content/GameScene.h"
#include "fuzz/FuzzBytes.h"
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzInputs.h"
#include "platform/Engine.h"
#include "platform/MemorySaveBackend.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
constexpr size_t kFileCount = std::size(kFuzzDataFiles);

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWhole(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A private copy of the shipped data, made once per process (in memory-backed /dev/shm when
// there is one) and removed when the process ends. Each input changes one file and puts the
// shipped text back afterwards, so inputs never see each other's edits.
class Sandbox {
 public:
  static Sandbox& Get() {
    static Sandbox sandbox;
    return sandbox;
  }
  ~Sandbox() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  const std::string& Dir() const { return dir_; }
  const std::string& Shipped(size_t file) const { return shipped_[file]; }
  const Json& ShippedJson(size_t file) const { return json_[file]; }
  fs::path PathOf(size_t file) const { return fs::path(dir_) / kFuzzDataFiles[file]; }

 private:
  Sandbox() {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                        ? fs::path("/dev/shm")
                        : fs::temp_directory_path();
    std::string pattern = (base / "th-fuzz-data-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    for (size_t i = 0; i < kFileCount; ++i) {
      shipped_[i] = ReadWhole(fs::path(TH_SOURCE_DIR "/data") / kFuzzDataFiles[i]);
      if (shipped_[i].empty()) std::abort();  // the shipped data must be there
      json_[i] = Json::parse(shipped_[i]);
      WriteWhole(PathOf(i), shipped_[i]);
    }
  }

  std::string dir_;
  std::array<std::string, kFileCount> shipped_;
  std::array<Json, kFileCount> json_;
};

// Reads the edit program byte by byte; zeros once it runs out.
class Reader : public FuzzBytes {
 public:
  using FuzzBytes::FuzzBytes;
  uint64_t Bits(int count) {
    uint64_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | Byte();
    return v;
  }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Bits(2) % n); }
  std::string Text(size_t maxLength) {
    size_t n = Byte() % (maxLength + 1);
    std::string s;
    while (s.size() < n && !Done()) s += static_cast<char>(Byte());
    return s;
  }
};

// Every place in a document where a value sits: the container and the key or index.
struct Slot {
  Json* parent;
  std::string key;  // for an object member
  size_t index;     // for an array element
  Json& Value() const { return parent->is_object() ? (*parent)[key] : (*parent)[index]; }
};

void CollectSlots(Json& node, std::vector<Slot>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      out.push_back({&node, it.key(), 0});
      CollectSlots(it.value(), out);
    }
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) {
      out.push_back({&node, "", i});
      CollectSlots(node[i], out);
    }
  }
}

// Values that sit on the edges of the loader's rules.
const int64_t kEdgeInts[] = {0, 1, -1, 2, 3, 4, 6, 7, 10, 20, 21, 29, 30, 31,
                             std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                             int64_t{std::numeric_limits<int32_t>::max()} + 1,
                             int64_t{std::numeric_limits<int32_t>::min()} - 1,
                             std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
const double kEdgeNumbers[] = {0.0, -0.0, 0.5, -0.5, 1.5, 1e-45, 1e-300, 12.0, 1e38,
                               3.5e38, -3.5e38, 1e39, 1e300, -1e300, DBL_MAX, -DBL_MAX};
const char* const kEdgeTexts[] = {"", " ", "x", "sphere", "box", "bullet", "bulletEnemy", "gunBullet",
                                  "enemyBullet", "enemyTankBullet", "#ffffff", "#12345", "orb",
                                  "mine", "health", "普通", "稀有", "传说"};

// Applies up to eight edits to a copy of the shipped document.
Json Edit(const Json& shipped, Reader& in) {
  Json doc = shipped;
  for (int edit = 0; edit < 8 && !in.Done(); ++edit) {
    std::vector<Slot> slots;
    CollectSlots(doc, slots);
    if (slots.empty()) break;
    const Slot& slot = slots[in.Below(slots.size())];
    Json& value = slot.Value();
    switch (in.Byte() % 13) {
      case 0:  // remove the field or element
        if (slot.parent->is_object()) {
          slot.parent->erase(slot.key);
        } else {
          slot.parent->erase(slot.index);
        }
        break;
      case 1: value = kEdgeInts[in.Byte() % std::size(kEdgeInts)]; break;
      case 2: value = kEdgeNumbers[in.Byte() % std::size(kEdgeNumbers)]; break;
      case 3: value = static_cast<int32_t>(in.Bits(4)); break;
      case 4: {
        uint64_t bits = in.Bits(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        value = d;  // NaN and infinity are written as null
        break;
      }
      case 5: value = kEdgeTexts[in.Byte() % std::size(kEdgeTexts)]; break;
      case 6: value = in.Text(12); break;
      case 7: value = Json::array(); break;
      case 8: value = Json::object(); break;
      case 9: value = nullptr; break;
      case 10: value = (in.Byte() & 1) != 0; break;
      case 11:  // one more element, a copy of this one
        if (slot.parent->is_array()) slot.parent->push_back(Json(value));
        break;
      case 12:  // a copy of another value of the document in this place
        value = Json(slots[in.Below(slots.size())].Value());
        break;
    }
  }
  return doc;
}

// What the game relies on once the loader said yes.
std::string CheckLoaded(const GameData& d) {
  if (d.upgrades.atk.size() < size_t{UpgradeCatalogueData::kMinAtk} ||
      d.upgrades.def.size() < size_t{UpgradeCatalogueData::kMinDef} ||
      d.upgrades.util.size() < size_t{UpgradeCatalogueData::kMinUtil})
    return "too few upgrade items";
  if (d.cards.cards.size() != static_cast<size_t>(CardCatalogueData::kCardCount)) return "not 21 cards";
  if (d.workshop.atk.size() != static_cast<size_t>(WorkshopData::kAtkSteps) ||
      d.workshop.def.size() != static_cast<size_t>(WorkshopData::kDefSteps) ||
      d.workshop.util.size() != static_cast<size_t>(WorkshopData::kUtilSteps))
    return "wrong number of workshop steps";
  for (int i = 0; i < WaveQuotas::kWaveCount; ++i)
    if (d.waves.EnemiesAt(i) < 1) return "a wave without enemies";
  if (d.maps.size() < 4 || d.scene.spawnPoints.size() < 4 || d.scene.firstAidPoints.empty())
    return "too few maps or points";
  if (d.enemies.fighters.empty()) return "no fighters";
  std::vector<const EnemyTemplateData*> enemies = {&d.enemies.fighterSpecial, &d.enemies.tank,
                                                   &d.enemies.shotgun,       &d.enemies.shieldBearer,
                                                   &d.enemies.sniper,        &d.enemies.boss};
  for (const EnemyTemplateData& f : d.enemies.fighters) enemies.push_back(&f);
  for (const EnemyTemplateData* e : enemies) {
    const float values[] = {e->speed, e->rotationSpeed, e->damage, e->attackDelayMax, e->modelScale,
                            e->colliderSize.x, e->colliderSize.y, e->colliderSize.z,
                            e->colliderCenter.x, e->colliderCenter.y, e->colliderCenter.z,
                            e->shootRangeRadius, e->shootPos.x, e->shootPos.y, e->shootPos.z};
    for (float v : values)
      if (!std::isfinite(v)) return "enemy template " + e->name + " holds a number that is not finite";
    if (!(e->speed > 0.f) || !(e->attackDelayMax > 0.f) || e->damage < 0.f)
      return "enemy template " + e->name + " cannot move or attack";
  }
  float range = d.scene.gun.BaseRange();
  if (!std::isfinite(range) || !(range > 0.f)) return "the gun's range is not a positive number";
  if (d.FindProjectile(d.scene.gun.bullet) == nullptr) return "the gun fires an unknown projectile";
  return "";
}

// The configuration runs: scene "Game" built from it, a run started through its button and a few
// game seconds played, at the highest speed the run allows.
std::string PlayLoaded(GameData data) {
  QuietLog quiet;
  auto content = std::make_shared<const GameContent>(std::move(data));
  Engine engine(std::make_unique<MemorySaveBackend>(), 1);
  RegisterGameScene(engine.loop, content);
  if (!engine.loop.LoadScene(kGameSceneName)) return "scene \"Game\" did not load";
  WidgetInput input;
  for (int frame = 0; frame < 30; ++frame) {
    engine.loop.Frame(1.0 / 60);
    if (UIManager::instance && input.Press(UIManager::instance->btnStart.get())) break;
  }
  engine.loop.RunFixedSteps(150);
  return "";
}

}  // namespace

std::string CheckDataFileInput(std::string_view bytes) {
  if (bytes.empty()) return "";
  Sandbox& sandbox = Sandbox::Get();
  const unsigned selector = static_cast<uint8_t>(bytes[0] - '0') % (2 * kFileCount);
  const size_t file = selector % kFileCount;
  bytes.remove_prefix(1);

  if (selector < kFileCount) {
    WriteWhole(sandbox.PathOf(file), bytes);
  } else {
    Reader in(bytes);
    Json edited = Edit(sandbox.ShippedJson(file), in);
    WriteWhole(sandbox.PathOf(file), edited.dump(1, ' ', false, Json::error_handler_t::replace));
  }

  std::string problem;
  try {
    GameData data = LoadGameData(sandbox.Dir());
    problem = CheckLoaded(data);
    if (problem.empty()) problem = PlayLoaded(std::move(data));
  } catch (const DataError& e) {
    const std::string what = e.what();
    bool namesADataFile = false;
    for (size_t i = 0; i < kFileCount; ++i) namesADataFile |= e.file() == sandbox.PathOf(i).string();
    if (!namesADataFile) problem = "DataError names no data file: " + what;
    if (what.rfind(e.file() + ": ", 0) != 0) problem = "DataError does not start with the file: " + what;
    if (e.problem().empty()) problem = "DataError without a problem: " + what;
  } catch (const std::exception& e) {
    problem = std::string("the loader threw something other than DataError: ") + e.what();
  }
  WriteWhole(sandbox.PathOf(file), sandbox.Shipped(file));
  return problem;
}

}  // namespace th
