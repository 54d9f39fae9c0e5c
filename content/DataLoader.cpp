#include "content/DataLoader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/EmbeddedFiles.h"
#include "platform/RegularFile.h"
#include "run/GameManager.h"

namespace th {

namespace {

using Json = nlohmann::json;

// As a stream writes a number by default (six significant digits). Written without streams: the
// browser's core carries no stream library.
std::string NumberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A position inside one parsed data file. Every read names its field path,
// so a failure can say exactly where the data is wrong.
class Node {
 public:
  Node(const Json& value, const std::string& file, std::string path)
      : value_(&value), file_(&file), path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  const std::string& File() const { return *file_; }

  [[noreturn]] void Fail(const std::string& problem) const { throw DataError(*file_, path_, problem); }

  bool Has(const char* key) const {
    RequireObject();
    return value_->contains(key);
  }

  // A required field of this object.
  Node operator[](const char* key) const {
    RequireObject();
    std::string childPath = path_.empty() ? std::string(key) : path_ + "." + key;
    auto it = value_->find(key);
    if (it == value_->end()) throw DataError(*file_, childPath, "missing field");
    return Node(*it, *file_, childPath);
  }

  // Element of this array; only after Size() has checked the length.
  Node At(size_t index) const {
    if (!value_->is_array()) Fail("expected an array");
    if (index >= value_->size()) Fail("has no entry " + std::to_string(index));
    return Node((*value_)[index], *file_, path_ + "[" + std::to_string(index) + "]");
  }

  // The length of this array, which must lie in [minCount, maxCount].
  size_t Size(size_t minCount, size_t maxCount = std::numeric_limits<size_t>::max()) const {
    if (!value_->is_array()) Fail("expected an array");
    size_t n = value_->size();
    if (minCount == maxCount && n != minCount) {
      Fail("expected exactly " + std::to_string(minCount) + " entries (has " + std::to_string(n) + ")");
    }
    if (n < minCount) {
      Fail("expected at least " + std::to_string(minCount) + " entries (has " + std::to_string(n) + ")");
    }
    if (n > maxCount) {
      Fail("expected at most " + std::to_string(maxCount) + " entries (has " + std::to_string(n) + ")");
    }
    return n;
  }

  std::string String() const {
    if (!value_->is_string()) Fail("expected a string");
    return value_->get<std::string>();
  }

  std::string Text() const {
    std::string s = String();
    if (s.empty()) Fail("must not be empty");
    return s;
  }

  int32_t Int(int64_t minValue = std::numeric_limits<int32_t>::min(),
              int64_t maxValue = std::numeric_limits<int32_t>::max()) const {
    int64_t v = 0;
    if (value_->is_number_unsigned()) {
      uint64_t u = value_->get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        Fail("integer too large");
      }
      v = static_cast<int64_t>(u);
    } else if (value_->is_number_integer()) {
      v = value_->get<int64_t>();
      if (v < std::numeric_limits<int32_t>::min()) Fail("integer too small");
    } else {
      Fail("expected an integer");
    }
    if (v < minValue) {
      Fail("must be at least " + std::to_string(minValue) + " (is " + std::to_string(v) + ")");
    }
    if (v > maxValue) {
      Fail("must be at most " + std::to_string(maxValue) + " (is " + std::to_string(v) + ")");
    }
    return static_cast<int32_t>(v);
  }

  double Number() const {
    if (!value_->is_number()) Fail("expected a number");
    double v = value_->get<double>();
    if (!std::isfinite(v)) Fail("expected a finite number");
    return v;
  }

  // A number in [minValue, maxValue].
  double NumberIn(double minValue, double maxValue) const {
    double v = Number();
    if (v < minValue) Fail("must be at least " + NumberText(minValue) + " (is " + NumberText(v) + ")");
    if (v > maxValue) Fail("must be at most " + NumberText(maxValue) + " (is " + NumberText(v) + ")");
    return v;
  }

  // A number in (0, maxValue].
  double Positive(double maxValue) const {
    double v = Number();
    if (!(v > 0.0)) Fail("must be greater than 0 (is " + NumberText(v) + ")");
    if (v > maxValue) Fail("must be at most " + NumberText(maxValue) + " (is " + NumberText(v) + ")");
    return v;
  }

  double Fraction() const {
    double v = Number();
    if (v < 0.0 || v > 1.0) Fail("must lie between 0 and 1 (is " + NumberText(v) + ")");
    return v;
  }

  float FloatIn(double minValue, double maxValue) const { return Narrow(NumberIn(minValue, maxValue)); }
  float PositiveFloat(double maxValue) const {
    float v = Narrow(Positive(maxValue));
    // 1e-300 is above 0 but becomes 0 as a float.
    if (!(v > 0.0f)) Fail("is too small to tell from 0 (is " + NumberText(Number()) + ")");
    return v;
  }

  // Three numbers, each within [-bound, bound].
  Vec3 Triple(double bound) const {
    Size(3, 3);
    return Vec3{At(0).FloatIn(-bound, bound), At(1).FloatIn(-bound, bound), At(2).FloatIn(-bound, bound)};
  }

  Vec3 PositiveTriple(double maxValue) const {
    Size(3, 3);
    return Vec3{At(0).PositiveFloat(maxValue), At(1).PositiveFloat(maxValue), At(2).PositiveFloat(maxValue)};
  }

 private:
  // The game keeps these values as floats: 1e39 would become infinity.
  float Narrow(double v) const {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v < -kMax || v > kMax) {
      Fail("must lie between " + NumberText(-kMax) + " and " + NumberText(kMax) + " (is " + NumberText(v) + ")");
    }
    return static_cast<float>(v);
  }

  void RequireObject() const {
    if (!value_->is_object()) Fail("expected an object");
  }

  const Json* value_;
  const std::string* file_;
  std::string path_;
};

// A parsed data file; the Node cursors point into it.
struct DataFile {
  std::string name;  // as shown in messages, e.g. "data/upgrades.json"
  Json json;

  Node Root() const { return Node(json, name, ""); }
};

// Refuses a key given twice in one object while the file is parsed (the parser alone would keep
// the last one silently), naming the key and where it is.
class DuplicateKeyCheck {
 public:
  explicit DuplicateKeyCheck(const std::string& file) : file_(&file) {}

  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: frames_.push_back({false}); break;
      case Json::parse_event_t::array_start: frames_.push_back({true}); break;
      case Json::parse_event_t::key: {
        Frame& object = frames_.back();
        std::string key = parsed.get<std::string>();
        if (!object.keys.insert(key).second) {
          std::string path = ParentPath();
          throw DataError(*file_, path.empty() ? key : path + "." + key, "the key \"" + key + "\" is given twice");
        }
        object.key = std::move(key);
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        frames_.pop_back();
        ElementDone();
        break;
      case Json::parse_event_t::value: ElementDone(); break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array;
    size_t index = 0;  // an array's element being read
    std::string key = {};  // an object's member being read
    std::set<std::string> keys = {};
  };

  void ElementDone() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }

  // The path of the innermost object, as the loader's messages write it ("atk[3]").
  std::string ParentPath() const {
    std::string path;
    for (size_t i = 0; i + 1 < frames_.size(); ++i) {
      if (frames_[i].array) {
        path += "[" + std::to_string(frames_[i].index) + "]";
      } else {
        path += (path.empty() ? "" : ".") + frames_[i].key;
      }
    }
    return path;
  }

  const std::string* file_;
  std::vector<Frame> frames_;
};

// The largest data file read: the game's are a few kilobytes each.
constexpr size_t kMaxDataFileBytes = 4u << 20;

// The file's bytes: built into the program, or read from the disk.
std::string ReadText(const std::string& name) {
  if (const std::string_view* embedded = EmbeddedFile(name)) return std::string(*embedded);
  // Only a regular file of bounded size: a pipe or a device under the name would hang the
  // loader or fill the memory.
  RegularFileRead read = ReadRegularFile(name, kMaxDataFileBytes);
  switch (read.status) {
    case RegularFileRead::Status::Read:
      break;
    case RegularFileRead::Status::Absent:
      throw DataError(name, "", "cannot open the file");
    case RegularFileRead::Status::NotRegular:
      throw DataError(name, "", "not a regular file");
    case RegularFileRead::Status::TooLarge:
      throw DataError(name, "", "larger than " + std::to_string(kMaxDataFileBytes) + " bytes");
    case RegularFileRead::Status::Unreadable:
      throw DataError(name, "", "cannot read the file (" + read.error + ")");
  }
  return std::move(read.bytes);
}

DataFile ReadFile(const std::string& dir, const char* fileName) {
  DataFile file;
  file.name = dir.empty() ? std::string(fileName) : dir + "/" + fileName;
  const std::string text = ReadText(file.name);
  try {
    file.json = Json::parse(text, DuplicateKeyCheck(file.name));
  } catch (const Json::parse_error& e) {
    // Report a line and column (in characters); the library counts bytes.
    size_t offset = e.byte > 0 ? static_cast<size_t>(e.byte) - 1 : 0;
    if (offset > text.size()) offset = text.size();
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ++column;  // not a UTF-8 continuation byte
      }
    }
    throw DataError(file.name, "",
                    "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column));
  } catch (const Json::out_of_range& e) {
    // A number beyond what a double holds (1e400) is refused by the parser itself:
    // "[json.exception.out_of_range.406] number overflow parsing '1e400'".
    const std::string what = e.what();
    throw DataError(file.name, "", "invalid JSON: " + what.substr(what.find(']') + 2));
  }
  if (!file.json.is_object()) throw DataError(file.name, "", "expected a JSON object at the top");
  return file;
}

// The ranges within which the game is safe to run (data/FORMAT.md lists them per field). They
// are far wider than any sensible configuration and narrow enough that everything computed from
// them stays a finite number of its type: a value or price at the highest level a save may hold
// (SavedState::kMaxLevel), a position in the physics world, a count of enemies in a wave.
constexpr int64_t kMaxPrice = 1'000'000'000;        // thunder, coins and gems
constexpr double kMaxUpgradeNumber = 1e6;           // an item's value, increment and maximum
constexpr double kMaxDistance = 1000;               // positions, offsets and reach, in metres
constexpr double kMaxSize = 100;                    // colliders and model scale
constexpr double kMaxSpeed = 1000;                  // metres, or degrees, per second
constexpr double kMaxSeconds = 3600;                // delays and durations
constexpr double kMaxDamage = 1e6;                  // one enemy hit
constexpr int64_t kMaxQuota = GameManager::kMaxQuota;  // enemies of one kind in one wave

// ---------------------------------------------------------------- upgrades

ItemEffect ReadEffectKind(const Node& n) {
  const std::string name = n.Text();
  if (std::optional<ItemEffect> kind = ItemEffectNamed(name)) return *kind;
  n.Fail("unknown effect kind \"" + name + "\"");
}

ValueLabel ReadValueLabel(const Node& n) {
  if (std::optional<ValueLabel> label = ValueLabel::Parse(n.String())) return *label;
  n.Fail("expected one of {whole}, {double} or {float}, once, with text before or after it");
}

UpgradeData ReadUpgrade(const Node& n) {
  UpgradeData u;
  u.name = n["name"].Text();
  u.price = n["price"].Int(0, kMaxPrice);
  u.priceInGame = n["priceInGame"].Int(0, kMaxPrice);
  // A negative increment would drive prices below zero after enough levels.
  u.priceIncrementInGame = n["priceIncrementInGame"].NumberIn(0.0, kMaxPrice);
  u.initvalue = n["initvalue"].NumberIn(-kMaxUpgradeNumber, kMaxUpgradeNumber);
  u.valueIncrement = n["valueIncrement"].NumberIn(-kMaxUpgradeNumber, kMaxUpgradeNumber);
  u.maxValue = n["maxValue"].NumberIn(-kMaxUpgradeNumber, kMaxUpgradeNumber);
  u.desc = n["desc"].Text();
  u.effect = ReadEffectKind(n["effect"]);
  u.label = ReadValueLabel(n["label"]);
  u.labelAfterPurchase = n.Has("labelAfterPurchase") ? ReadValueLabel(n["labelAfterPurchase"]) : u.label;
  return u;
}

// Each kind but "none" feeds one value, so it belongs to one item at most. `seen` holds, per
// kind, the path of the item that has it.
std::vector<UpgradeData> ReadUpgradeList(const Node& list, size_t minCount, std::vector<std::string>& seen) {
  std::vector<UpgradeData> out;
  size_t n = list.Size(minCount);
  for (size_t i = 0; i < n; ++i) {
    Node item = list.At(i);
    out.push_back(ReadUpgrade(item));
    const ItemEffect kind = out.back().effect;
    std::string& owner = seen[static_cast<size_t>(kind)];
    if (kind == ItemEffect::None) continue;
    if (!owner.empty()) item["effect"].Fail("\"" + std::string(ItemEffectName(kind)) + "\" belongs to " + owner + " already");
    owner = item.Path();
  }
  return out;
}

UpgradeCatalogueData ReadUpgrades(const DataFile& file) {
  Node root = file.Root();
  UpgradeCatalogueData data;
  std::vector<std::string> seen(kItemEffectCount);
  data.atk = ReadUpgradeList(root["atk"], UpgradeCatalogueData::kMinAtk, seen);
  data.def = ReadUpgradeList(root["def"], UpgradeCatalogueData::kMinDef, seen);
  data.util = ReadUpgradeList(root["util"], UpgradeCatalogueData::kMinUtil, seen);
  return data;
}

// ------------------------------------------------------------------- cards

// One modifier: {"stat": KIND, "op": "times" | "cut" | "plus", "by": NUMBER}. A factor and an
// addition are not negative, a cut is a share from 0 to 1.
CardModifier ReadCardModifier(const Node& n) {
  CardModifier m;
  m.stat = ReadEffectKind(n["stat"]);
  if (m.stat == ItemEffect::None) n["stat"].Fail("a card modifies a value: \"none\" feeds none");
  const std::string op = n["op"].Text();
  if (op == "times") {
    m.op = CardModifier::Op::Times;
    m.amount = n["by"].NumberIn(0.0, kMaxUpgradeNumber);
  } else if (op == "cut") {
    m.op = CardModifier::Op::Cut;
    m.amount = n["by"].NumberIn(0.0, 1.0);
  } else if (op == "plus") {
    m.op = CardModifier::Op::Plus;
    m.amount = n["by"].NumberIn(0.0, kMaxUpgradeNumber);
  } else {
    n["op"].Fail("expected \"times\", \"cut\" or \"plus\"");
  }
  return m;
}

// A card without modifiers leaves the field out.
std::vector<CardModifier> ReadCardModifiers(const Node& list) {
  std::vector<CardModifier> out;
  size_t n = list.Size(1, 8);
  for (size_t i = 0; i < n; ++i) out.push_back(ReadCardModifier(list.At(i)));
  return out;
}

CardCatalogueData ReadCards(const DataFile& file) {
  Node root = file.Root();
  CardCatalogueData data;
  data.newCardUnlockCost = root["newCardUnlockCost"].Int(1, kMaxPrice);
  Node list = root["cards"];
  size_t n = list.Size(CardCatalogueData::kCardCount, CardCatalogueData::kCardCount);
  for (size_t i = 0; i < n; ++i) {
    Node c = list.At(i);
    CardData card;
    card.name = c["name"].Text();
    card.image = c["image"].Text();
    card.desc = c["desc"].Text();
    card.typeStr = c["typeStr"].Text();
    if (c.Has("modifiers")) card.modifiers = ReadCardModifiers(c["modifiers"]);
    data.cards.push_back(card);
  }
  // The rarity colour follows the index band, so the rarity text must too:
  // one text per band, and different bands have different texts.
  const int bandStart[3] = {0, CardCatalogueData::kFirstRareCard, CardCatalogueData::kFirstLegendCard};
  for (int band = 0; band < 3; ++band) {
    int first = bandStart[band];
    int last = band < 2 ? bandStart[band + 1] - 1 : CardCatalogueData::kCardCount - 1;
    const std::string& text = data.cards[static_cast<size_t>(first)].typeStr;
    for (int i = first + 1; i <= last; ++i) {
      if (data.cards[static_cast<size_t>(i)].typeStr != text) {
        list.At(static_cast<size_t>(i))["typeStr"].Fail("must be \"" + text + "\" like every card from " +
                                                        std::to_string(first) + " to " +
                                                        std::to_string(last));
      }
    }
    if (band > 0 && text == data.cards[static_cast<size_t>(bandStart[band - 1])].typeStr) {
      list.At(static_cast<size_t>(first))["typeStr"].Fail(
          "must differ from the rarity text of the cards before index " + std::to_string(first));
    }
  }
  return data;
}

// ---------------------------------------------------------------- workshop

std::vector<WorkshopUnlockStep> ReadSteps(const Node& list, size_t count) {
  std::vector<WorkshopUnlockStep> out;
  list.Size(count, count);
  for (size_t i = 0; i < count; ++i) {
    Node s = list.At(i);
    WorkshopUnlockStep step;
    step.name = s["name"].Text();
    step.price = s["price"].Int(0, kMaxPrice);
    // A step reveals one group of two items; announcing more would name
    // items of a group that is still hidden.
    step.announceCount = s["announceCount"].Int(0, WorkshopData::kItemsPerGroup);
    out.push_back(step);
  }
  return out;
}

WorkshopData ReadWorkshop(const DataFile& file) {
  Node root = file.Root();
  WorkshopData data;
  data.atk = ReadSteps(root["atk"], WorkshopData::kAtkSteps);
  data.def = ReadSteps(root["def"], WorkshopData::kDefSteps);
  data.util = ReadSteps(root["util"], WorkshopData::kUtilSteps);
  return data;
}

// ------------------------------------------------------------------- waves

std::vector<int32_t> ReadQuota(const Node& root, const char* key) {
  Node list = root[key];
  list.Size(WaveQuotas::kWaveCount, WaveQuotas::kWaveCount);
  std::vector<int32_t> out;
  for (size_t i = 0; i < static_cast<size_t>(WaveQuotas::kWaveCount); ++i) out.push_back(list.At(i).Int(0, kMaxQuota));
  return out;
}

WaveQuotas ReadWaves(const DataFile& file) {
  Node root = file.Root();
  WaveQuotas w;
  w.fighterPerWave = ReadQuota(root, "fighterPerWave");
  w.tankPerWave = ReadQuota(root, "tankPerWave");
  w.shotgunPerWave = ReadQuota(root, "shotgunPerWave");
  w.shieldBearerPerWave = ReadQuota(root, "shieldBearerPerWave");
  w.sniperPerWave = ReadQuota(root, "sniperPerWave");
  w.bossPerWave = ReadQuota(root, "bossPerWave");
  w.fighterSpecialPerWave = ReadQuota(root, "fighterSpecialPerWave");
  if (root.Has("endlessGrowthPercent")) w.endlessGrowthPercent = root["endlessGrowthPercent"].Int(0, 100);
  // The growth starts with the endless waves or later.
  if (root.Has("endlessGrowthAfter")) {
    w.endlessGrowthAfter = root["endlessGrowthAfter"].Int(GameManager::kWaveIndexLoop, SavedState::kMaxWave);
  }
  for (int i = 0; i < WaveQuotas::kWaveCount; ++i) {
    if (w.EnemiesAt(i) < 1) {
      throw DataError(
          file.name, "*PerWave[" + std::to_string(i) + "]",
          "wave index " + std::to_string(i) + " has no enemy in any quota array, so it would never end");
    }
  }
  return w;
}

// ------------------------------------------------------ enemies, projectiles

std::vector<ProjectileTemplateData> ReadProjectiles(const Node& list) {
  std::vector<ProjectileTemplateData> out;
  std::set<std::string> names;
  size_t n = list.Size(1);
  for (size_t i = 0; i < n; ++i) {
    Node p = list.At(i);
    ProjectileTemplateData d;
    d.name = p["name"].Text();
    if (!names.insert(d.name).second)
      p["name"].Fail("another projectile already has the name \"" + d.name + "\"");
    d.tag = p["tag"].Text();
    if (d.tag != "bullet" && d.tag != "bulletEnemy") p["tag"].Fail("must be \"bullet\" or \"bulletEnemy\"");
    d.bulletType = p["bulletType"].Int(0, 1);
    d.speed = p["speed"].PositiveFloat(kMaxSpeed);
    d.radius = p["radius"].PositiveFloat(kMaxSize);
    out.push_back(d);
  }
  return out;
}

// The seven enemy kinds, numbered as `EnemyType`.
constexpr int kEnemyKinds = 7;

const char* KindName(int enemyType) {
  static const char* const kNames[] = {"melee",        "shooter", "tank",  "shotgun",
                                       "specialMelee", "boss",    "sniper"};
  return kNames[enemyType];
}

EnemyTemplateData ReadEnemy(const Node& e, int expectedType,
                            const std::vector<ProjectileTemplateData>& projectiles) {
  EnemyTemplateData d;
  d.name = e["name"].Text();
  d.enemyType = e["enemyType"].Int(0, 6);
  if (d.enemyType != expectedType) {
    e["enemyType"].Fail("must be " + std::to_string(expectedType) + " (" + KindName(expectedType) +
                        ") for this template");
  }
  d.speed = e["speed"].PositiveFloat(kMaxSpeed);
  d.rotationSpeed = e["rotationSpeed"].PositiveFloat(kMaxSpeed);
  d.damage = e["damage"].FloatIn(0.0, kMaxDamage);
  d.attackDelayMax = e["attackDelayMax"].PositiveFloat(kMaxSeconds);
  d.colliderSize = e["colliderSize"].PositiveTriple(kMaxSize);
  d.colliderCenter = e["colliderCenter"].Triple(kMaxSize);
  d.modelScale = e["modelScale"].PositiveFloat(kMaxSize);
  if (d.IsRanged()) {
    // Without a shooting range a ranged enemy would walk up and never attack.
    d.shootRangeRadius = e["shootRangeRadius"].PositiveFloat(kMaxDistance);
    d.shootPos = e["shootPos"].Triple(kMaxSize);
    Node bullet = e["bullet"];
    d.bullet = bullet.Text();
    bool found = false;
    for (const ProjectileTemplateData& p : projectiles) {
      if (p.name != d.bullet) continue;
      if (p.tag != "bulletEnemy")
        bullet.Fail("projectile \"" + d.bullet + "\" is not an enemy projectile (tag \"bulletEnemy\")");
      found = true;
    }
    if (!found) bullet.Fail("no projectile named \"" + d.bullet + "\"");
  }
  return d;
}

void ReadEnemies(const DataFile& file, GameData& data) {
  Node root = file.Root();
  data.projectiles = ReadProjectiles(root["projectiles"]);
  Node enemies = root["enemies"];
  EnemyTemplates& t = data.enemies;
  Node fighters = enemies["fighters"];
  size_t n = fighters.Size(1);
  for (size_t i = 0; i < n; ++i) t.fighters.push_back(ReadEnemy(fighters.At(i), 0, data.projectiles));
  t.shieldBearer = ReadEnemy(enemies["shieldBearer"], 1, data.projectiles);
  t.tank = ReadEnemy(enemies["tank"], 2, data.projectiles);
  t.shotgun = ReadEnemy(enemies["shotgun"], 3, data.projectiles);
  t.fighterSpecial = ReadEnemy(enemies["fighterSpecial"], 4, data.projectiles);
  t.boss = ReadEnemy(enemies["boss"], 5, data.projectiles);
  t.sniper = ReadEnemy(enemies["sniper"], 6, data.projectiles);
}

// -------------------------------------------------------------------- maps

bool IsHexColour(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

std::vector<MapData> ReadMaps(const DataFile& file) {
  Node list = file.Root()["maps"];
  // Maps 1, 2 and 3 unlock after 10, 20 and 30 waves on the map before.
  size_t n = list.Size(4);
  std::vector<MapData> out;
  for (size_t i = 0; i < n; ++i) {
    Node m = list.At(i);
    MapData d;
    d.name = m["name"].Text();
    int expected = static_cast<int>(i) * 10;
    d.unlockWave = m["unlockWave"].Int();
    if (d.unlockWave != expected) {
      m["unlockWave"].Fail("must be " + std::to_string(expected) + " (the map index times 10)");
    }
    d.groundColor = m["groundColor"].String();
    if (!IsHexColour(d.groundColor)) m["groundColor"].Fail("expected a colour \"#rrggbb\"");
    out.push_back(d);
  }
  return out;
}

// ------------------------------------------------------------------- scene

VolumeData ReadVolume(const Node& v, const std::string& tag) {
  VolumeData d;
  d.tag = tag;
  std::string shape = v["shape"].String();
  if (shape == "sphere") {
    d.shape = VolumeShape::sphere;
    d.radius = v["radius"].PositiveFloat(kMaxDistance);
  } else if (shape == "box") {
    d.shape = VolumeShape::box;
    d.size = v["size"].PositiveTriple(kMaxDistance);
  } else {
    v["shape"].Fail("must be \"sphere\" or \"box\"");
  }
  if (v.Has("center")) d.center = v["center"].Triple(kMaxDistance);
  return d;
}

// The tags through which a scene object acts on enemies.
bool IsEnemyVolumeTag(const std::string& tag) {
  return tag == "mine" || tag == "orb" || tag == "thornfence" || tag == "knockbackradius" ||
         tag == "shockwaveradius" || tag == "playerRadius";
}

CardObjectValues ReadCardObject(const Node& n) {
  CardObjectValues d;
  Node tag = n["tag"];
  std::string t = tag.Text();
  if (!IsEnemyVolumeTag(t)) {
    tag.Fail("must be one of mine, orb, thornfence, knockbackradius, shockwaveradius, playerRadius");
  }
  d.volume = ReadVolume(n, t);
  d.orbitRadius = n["orbitRadius"].FloatIn(0.0, kMaxDistance);
  d.spinSpeed = n["spinSpeed"].FloatIn(-kMaxSpeed, kMaxSpeed);
  return d;
}

std::vector<Vec3> ReadPoints(const Node& list, size_t minCount) {
  size_t n = list.Size(minCount);
  std::vector<Vec3> out;
  for (size_t i = 0; i < n; ++i) out.push_back(list.At(i).Triple(kMaxDistance));
  return out;
}

std::vector<std::string> ReadClipPool(const Node& list) {
  size_t n = list.Size(1);
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) out.push_back(list.At(i).Text());
  return out;
}

// One clip name per enemy kind, by the kinds' names; an empty name plays nothing.
std::vector<std::string> ReadKindClips(const Node& kinds) {
  std::vector<std::string> out;
  for (int kind = 0; kind < kEnemyKinds; ++kind) out.push_back(kinds[KindName(kind)].String());
  return out;
}

SoundClips ReadSounds(const Node& s) {
  SoundClips c;
  c.firePistol = s["firePistol"].Text();
  c.tankExplosion = s["tankExplosion"].Text();
  c.unlockSkill = s["unlockSkill"].Text();
  c.upgradeSkill = s["upgradeSkill"].Text();
  c.gameStart = s["gameStart"].Text();
  c.waveStart = s["waveStart"].Text();
  c.btnTap = s["btnTap"].Text();
  c.btnTapLight = s["btnTapLight"].Text();
  c.coinFlyToStorage = s["coinFlyToStorage"].Text();
  c.towerDestroy = s["towerDestroy"].Text();
  c.rewardSFX = s["rewardSFX"].Text();
  c.catchFishSFX = ReadClipPool(s["catchFishSFX"]);
  c.suckMetalSFX = ReadClipPool(s["suckMetalSFX"]);
  c.suckPlasticSFX = ReadClipPool(s["suckPlasticSFX"]);
  c.enemyHitSFX = ReadKindClips(s["enemyHitSFX"]);
  c.enemyDeathSFX = ReadKindClips(s["enemyDeathSFX"]);
  c.criticalHit = s["criticalHit"].Text();
  c.newBestWave = s["newBestWave"].Text();
  return c;
}

float HorizontalDistance(const Vec3& a, const Vec3& b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

SceneValues ReadScene(const DataFile& file) {
  Node root = file.Root();
  SceneValues s;
  s.startingCoins = root["startingCoins"].Int(0, kMaxPrice);

  Node tower = root["tower"];
  s.tower.position = tower["position"].Triple(kMaxDistance);
  s.tower.colliderSize = tower["colliderSize"].PositiveTriple(kMaxSize);
  s.tower.colliderCenter = tower["colliderCenter"].Triple(kMaxSize);

  Node gun = root["gun"];
  s.gun.rotationSpeed = gun["rotationSpeed"].PositiveFloat(kMaxSpeed);
  s.gun.muzzleHeight = gun["muzzleHeight"].PositiveFloat(kMaxSize);
  s.gun.bullet = gun["bullet"].Text();
  // The range is their product: at most kMaxDistance.
  s.gun.rangeColliderRadius = gun["rangeColliderRadius"].PositiveFloat(kMaxDistance);
  s.gun.rangeBaseScale = gun["rangeBaseScale"].PositiveFloat(kMaxDistance / s.gun.rangeColliderRadius);

  Node volumes = root["defenceVolumes"];
  s.defenceVolumes.mine = ReadVolume(volumes["mine"], "mine");
  s.defenceVolumes.orb = ReadVolume(volumes["orb"], "orb");
  s.defenceVolumes.thornfence = ReadVolume(volumes["thornfence"], "thornfence");
  s.defenceVolumes.knockbackradius = ReadVolume(volumes["knockbackradius"], "knockbackradius");
  s.defenceVolumes.shockwaveradius = ReadVolume(volumes["shockwaveradius"], "shockwaveradius");
  s.defenceVolumes.playerRadius = ReadVolume(volumes["playerRadius"], "playerRadius");
  s.firstAidKit = ReadVolume(root["firstAidKit"], "health");

  Node orbs = root["orbs"];
  s.orbs.ringRadius = orbs["ringRadius"].PositiveFloat(kMaxDistance);
  s.orbs.height = orbs["height"].FloatIn(-kMaxDistance, kMaxDistance);
  s.orbs.count = orbs["count"].Int(OrbRingValues::kOrbCount, OrbRingValues::kOrbCount);

  // The spawner needs four points (the helicopter starts at point 3), and
  // enemies must walk into the gun's range rather than appear inside it.
  Node spawn = root["spawnPoints"];
  s.spawnPoints = ReadPoints(spawn, 4);
  for (size_t i = 0; i < s.spawnPoints.size(); ++i) {
    float d = HorizontalDistance(s.spawnPoints[i], s.tower.position);
    if (d <= s.gun.BaseRange()) {
      spawn.At(i).Fail("lies " + NumberText(d) + " units from the tower, inside the gun's base range of " +
                       NumberText(s.gun.BaseRange()));
    }
  }
  s.firstAidPoints = ReadPoints(root["firstAidPoints"], 1);

  Node camera = root["camera"];
  s.camera.rigPosition = camera["rigPosition"].Triple(kMaxDistance);
  s.camera.offset = camera["offset"].Triple(kMaxDistance);
  s.camera.autoRotateSpeed = camera["autoRotateSpeed"].Triple(kMaxSpeed);

  Node cards = root["cardObjects"];
  s.cardObjects.lightningBall = ReadCardObject(cards["lightningBall"]);
  s.cardObjects.deathRay = ReadCardObject(cards["deathRay"]);
  s.cardObjects.wings = ReadCardObject(cards["wings"]);

  s.sounds = ReadSounds(root["sounds"]);

  Node ads = root["adService"];
  s.adService.rewardedFillRate = ads["rewardedFillRate"].Fraction();
  s.adService.interstitialFillRate = ads["interstitialFillRate"].Fraction();
  s.adService.rewardedSeconds = ads["rewardedSeconds"].PositiveFloat(kMaxSeconds);
  s.adService.interstitialSeconds = ads["interstitialSeconds"].PositiveFloat(kMaxSeconds);
  s.adService.rewardLockSeconds = ads["rewardLockSeconds"].FloatIn(0.0, kMaxSeconds);
  return s;
}

// -------------------------------------------------------- across the files

// The gun only targets enemies that entered its range volume, so a ranged
// enemy that stops farther away could never be shot and its wave would never
// end. Checked against the tower's corner, the farthest point it may stop at.
void CheckRangedEnemiesStopInRange(const DataFile& enemiesFile, const GameData& data) {
  const Vec3& tower = data.scene.tower.colliderSize;
  float towerReach = std::sqrt(tower.x * tower.x + tower.z * tower.z) * 0.5f;
  float range = data.scene.gun.BaseRange();
  struct Entry {
    const char* key;
    const EnemyTemplateData* enemy;
  };
  const Entry ranged[] = {{"shieldBearer", &data.enemies.shieldBearer},
                          {"tank", &data.enemies.tank},
                          {"shotgun", &data.enemies.shotgun},
                          {"sniper", &data.enemies.sniper}};
  Node enemies = enemiesFile.Root()["enemies"];
  for (const Entry& e : ranged) {
    float stop = e.enemy->shootRangeRadius + towerReach;
    if (stop >= range) {
      enemies[e.key]["shootRangeRadius"].Fail("the enemy would stop up to " + NumberText(stop) +
                                              " units from the tower, outside the gun's base range of " +
                                              NumberText(range) +
                                              " (scene.json gun), and could never be shot");
    }
  }
}

void CheckGunBullet(const DataFile& sceneFile, const GameData& data) {
  const ProjectileTemplateData* p = data.FindProjectile(data.scene.gun.bullet);
  Node bullet = sceneFile.Root()["gun"]["bullet"];
  if (p == nullptr) bullet.Fail("no projectile named \"" + data.scene.gun.bullet + "\" in enemies.json");
  if (p->tag != "bullet") bullet.Fail("projectile \"" + p->name + "\" must carry the tag \"bullet\"");
}

}  // namespace

GameData LoadGameData(const std::string& dir) {
  GameData data;
  data.upgrades = ReadUpgrades(ReadFile(dir, "upgrades.json"));
  data.cards = ReadCards(ReadFile(dir, "cards.json"));
  data.workshop = ReadWorkshop(ReadFile(dir, "workshop.json"));
  data.waves = ReadWaves(ReadFile(dir, "waves.json"));
  DataFile enemiesFile = ReadFile(dir, "enemies.json");
  ReadEnemies(enemiesFile, data);
  data.maps = ReadMaps(ReadFile(dir, "maps.json"));
  DataFile sceneFile = ReadFile(dir, "scene.json");
  data.scene = ReadScene(sceneFile);
  CheckGunBullet(sceneFile, data);
  CheckRangedEnemiesStopInRange(enemiesFile, data);
  return data;
}

}  // namespace th
