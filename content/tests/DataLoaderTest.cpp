/*
 * Checks the data loader from two sides: that the shipped data loads and holds the values the game
 * leans on, and that a broken copy is refused with a message naming the file and the field. The
 * first group shares one loaded GameData for the whole suite and reads it through a const
 * reference. The second group gives a test its own directory of copied JSON files, changes one
 * through Edit or Write, then calls LoadError, which runs the real loader and turns a DataError
 * into text to compare. The table near the end sends its rows down that same path, one test per
 * row.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/DataLoader.h"

namespace th {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// TH_SOURCE_DIR has to expand to a string literal, because it is joined to "/data" by literal
// concatenation. Both fixtures read from this directory and neither writes to it.
const std::string kShippedDir = TH_SOURCE_DIR "/data";

// ------------------------------------------------------------ shipped data

class ShippedData : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the files are parsed a single time however
  // many tests follow. The fixture owns the object until TearDownTestSuite deletes it.
  static void SetUpTestSuite() { data_ = new GameData(LoadGameData(kShippedDir)); }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  // Valid only between SetUpTestSuite and TearDownTestSuite, since it dereferences the shared
  // pointer. The const reference keeps one test from changing what the next one reads.
  static const GameData& Data() { return *data_; }

 private:
  // A pointer rather than an object, so that loading happens inside the suite's set-up and not
  // during static initialisation, before the test framework runs.
  static GameData* data_;
};

GameData* ShippedData::data_ = nullptr;

// The upgrade, card and workshop counts are pinned exactly, which for upgrades is tighter than the
// loader: it asks for at least 16 def entries, so a 17th would load and then fail here. Adding
// such an item means changing the number below too.
TEST_F(ShippedData, HasEveryCatalogueAtItsSize) {
  const GameData& d = Data();
  EXPECT_EQ(d.upgrades.atk.size(), 12u);
  EXPECT_EQ(d.upgrades.def.size(), 16u);
  EXPECT_EQ(d.upgrades.util.size(), 10u);
  EXPECT_EQ(d.cards.cards.size(), 21u);
  EXPECT_EQ(d.workshop.atk.size(), 4u);
  EXPECT_EQ(d.workshop.def.size(), 7u);
  EXPECT_EQ(d.workshop.util.size(), 4u);
  // Maps and spawn points may grow, so these have lower bounds, the same ones the loader enforces.
  EXPECT_GE(d.maps.size(), 4u);
  EXPECT_GE(d.scene.spawnPoints.size(), 4u);
  EXPECT_FALSE(d.scene.firstAidPoints.empty());
  EXPECT_FALSE(d.enemies.fighters.empty());
}

// Tests both ends of each band, 0 to 10, 11 to 15 and 16 to 20, so a boundary that shifts by one
// card shows up. Indexing up to 20 is within range because the loader insists on exactly 21 cards.
TEST_F(ShippedData, RarityTextsFollowTheIndexBands) {
  const auto& cards = Data().cards.cards;
  EXPECT_EQ(cards[0].typeStr, "普通");
  EXPECT_EQ(cards[10].typeStr, "普通");
  EXPECT_EQ(cards[11].typeStr, "稀有");
  EXPECT_EQ(cards[15].typeStr, "稀有");
  EXPECT_EQ(cards[16].typeStr, "传说");
  EXPECT_EQ(cards[20].typeStr, "传说");
}

// Index i is wave i + 1, so the boss waves are indices 4, 9, 14 and so on up to 29. The last check
// compares the total of wave index 0 with its fighter quota: as the loader refuses negative
// quotas, the two are equal only when the other quotas there are 0.
TEST_F(ShippedData, EveryWaveHasEnemiesAndBossesComeEveryFifthWave) {
  const WaveQuotas& w = Data().waves;
  for (int i = 0; i < WaveQuotas::kWaveCount; ++i) {
    EXPECT_GE(w.EnemiesAt(i), 1) << "wave index " << i;
    bool bossWave = (i + 1) % 5 == 0;
    // Comparing two booleans catches both mistakes: a fifth wave without a boss, and a boss in a
    // wave between.
    EXPECT_EQ(w.bossPerWave[static_cast<size_t>(i)] > 0, bossWave) << "wave index " << i;
  }
  // The endless part (indices 20..29, repeated) is harder than the opening.
  int opening = 0;
  // Both sums cover ten waves, so they can be compared directly without averaging.
  int endless = 0;
  for (int i = 0; i < 10; ++i) opening += w.EnemiesAt(i);
  for (int i = 20; i < 30; ++i) endless += w.EnemiesAt(i);
  EXPECT_GT(endless, 2 * opening);
  // The first waves teach the game with fighters only.
  EXPECT_EQ(w.EnemiesAt(0), w.fighterPerWave[0]);
}

// Expects 0, 10, 20, 30 and onwards by position, so the order of the maps in the file matters as
// well as their values.
TEST_F(ShippedData, MapsUnlockEveryTenWaves) {
  const auto& maps = Data().maps;
  for (size_t i = 0; i < maps.size(); ++i) EXPECT_EQ(maps[i].unlockWave, static_cast<int>(i) * 10);
}

// Values whose balance the rest of the game depends on.
TEST_F(ShippedData, FireIntervalStaysPositiveForManyLevels) {
  // The increment is subtracted, so it must be positive for upgrades to shorten the interval, yet
  // small enough that sixty levels do not use it up. The second check amounts to inc < 1.75 / 30,
  // about 0.0583: an increment of 0.05 leaves 0.25, while 0.06 would give -0.05.
  double inc = Data().upgrades.atk[1].valueIncrement;
  EXPECT_GT(inc, 0.0);
  EXPECT_GT(1.75 - 0.5 * inc * 60, 0.0);
}

// Upper bounds, not exact prices: the first step may become cheaper, and the card may cost up to
// 50 gems, since 50 + 50 just uses up the 100.
TEST_F(ShippedData, FreshInstallCanFollowTheTutorial) {
  const GameData& d = Data();
  // 200 thunder on a fresh install pays the first attack unlock step.
  EXPECT_LE(d.workshop.atk[0].price, 200);
  // 100 gems pay the first card and then the first slot (50 gems).
  EXPECT_LE(d.cards.newCardUnlockCost + 50, 100);
}

TEST_F(ShippedData, RangedEnemiesUseEnemyProjectiles) {
  const EnemyTemplates& e = Data().enemies;
  // Pointers are listed so that the templates are not copied into the initializer list.
  for (const EnemyTemplateData* t : {&e.shieldBearer, &e.tank, &e.shotgun, &e.sniper}) {
    const ProjectileTemplateData* p = Data().FindProjectile(t->bullet);
    // ASSERT leaves the test at once when the name is unknown, which protects the dereference on
    // the next line.
    ASSERT_NE(p, nullptr) << t->name;
    EXPECT_EQ(p->tag, "bulletEnemy") << t->name;
  }
  // The loop above has already proved that the tank's projectile exists, so the result can be
  // dereferenced here.
  EXPECT_EQ(Data().FindProjectile(e.tank.bullet)->bulletType, 1);
  EXPECT_EQ(Data().FindProjectile(Data().scene.gun.bullet)->tag, "bullet");
}

// ---------------------------------------------------------- broken copies

// A copy of the shipped data in a temporary directory, with one file edited.
class BrokenData : public ::testing::Test {
 protected:
  // Builds a fresh, complete copy of the data. It may be called again within one test to undo
  // earlier edits: the directory name comes out the same and the old contents are wiped first.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their suite and test names, which would turn into nested
    // directories. "Cases/BrokenFile" becomes "Cases_BrokenFile".
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps test processes that run at the same time out of each other's
    // directories; the test name does the same for tests within one process.
    dir_ = fs::temp_directory_path() / ("th_data_" + std::to_string(::getpid()) + "_" + name);
    // Needed before the copying below, because copy_file without options throws when the target
    // already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(kShippedDir)) {
      if (entry.path().extension() == ".json") fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
  }

  void TearDown() override { fs::remove_all(dir_); }

  // Changes the file as it stands in the copy, so several calls in one test add up. It needs a
  // file that still parses and writes valid JSON back, so syntax errors have to go through Write
  // instead. Indexing an absent key inside an edit creates it, which means a misspelled name adds
  // a field rather than failing.
  void Edit(const std::string& file, const std::function<void(Json&)>& edit) {
    Json j;
    {
      // The inner block closes the input stream before Write truncates the same file.
      std::ifstream in(dir_ / file);
      in >> j;
    }
    edit(j);
    Write(file, j.dump(2));
  }

  // Replaces the whole file, or creates it when the test has removed it. The stream is closed on
  // return, so the text is on disk before the loader opens the file.
  void Write(const std::string& file, const std::string& text) {
    std::ofstream out(dir_ / file, std::ios::binary | std::ios::trunc);
    out << text;
  }

  // The message of the error the loader raises, or "" when it loads.
  std::string LoadError() {
    // Only DataError is turned into text. Another kind of exception leaving the loader escapes
    // from here and fails the test, rather than passing for a proper refusal.
    try {
      LoadGameData(dir_.string());
    } catch (const DataError& e) {
      return e.what();
    }
    return "";
  }

  // Set by SetUp and readable in the tests, which need it to build the full path a message starts
  // with.
  fs::path dir_;
};

// Covers an extra key both inside a list entry and at the top of the file. An empty message means
// the copy loaded.
TEST_F(BrokenData, UnknownFieldsAreIgnored) {
  Edit("upgrades.json", [](Json& j) {
    j["atk"][0]["comment"] = "balance note";
    j["version"] = 2;
  });
  EXPECT_EQ(LoadError(), "");
}

TEST_F(BrokenData, MessageStartsWithTheFilePath) {
  Edit("cards.json", [](Json& j) { j["cards"][4].erase("desc"); });
  EXPECT_EQ(LoadError(), (dir_ / "cards.json").string() + ": cards[4].desc: missing field");
}

// What an item does is its effect kind: an unknown one, or a kind given to two items, is refused
// with the item named; so is a label without its one number, and a card modifier out of its range.
TEST_F(BrokenData, EffectKindsLabelsAndCardModifiersAreChecked) {
  // These paths stay right for the whole table although SetUp runs again for each case, because it
  // derives the same directory name each time.
  const std::string upgrades = (dir_ / "upgrades.json").string();
  const std::string cards = (dir_ / "cards.json").string();
  struct Case {
    const char* file;
    std::function<void(Json&)> edit;
    std::string error;
  };
  // The errors are compared whole, path included. When two items claim one kind, the later one is
  // blamed and the earlier one is named as its owner. A label with no placeholder and a label with
  // two get the same message, since the rule is exactly one.
  const Case cases[] = {
      {"upgrades.json", [](Json& j) { j["def"][3]["effect"] = "gunDamag"; },
       upgrades + ": def[3].effect: unknown effect kind \"gunDamag\""},
      {"upgrades.json", [](Json& j) { j["util"][2]["effect"] = "gunDamage"; },
       upgrades + ": util[2].effect: \"gunDamage\" belongs to atk[0] already"},
      {"upgrades.json", [](Json& j) { j["atk"][4]["label"] = "m"; },
       upgrades + ": atk[4].label: expected one of {whole}, {double} or {float}, once, with text before or after it"},
      {"upgrades.json", [](Json& j) { j["atk"][4]["labelAfterPurchase"] = "{float}{float}"; },
       upgrades + ": atk[4].labelAfterPurchase: expected one of {whole}, {double} or {float}, once, with text before or after it"},
      {"cards.json", [](Json& j) { j["cards"][1]["modifiers"][0]["by"] = 1.5; },
       cards + ": cards[1].modifiers[0].by: must be at most 1 (is 1.5)"},
      {"cards.json", [](Json& j) { j["cards"][0]["modifiers"][0]["op"] = "minus"; },
       cards + ": cards[0].modifiers[0].op: expected \"times\", \"cut\" or \"plus\""},
      {"cards.json", [](Json& j) { j["cards"][0]["modifiers"][0]["stat"] = "none"; },
       cards + ": cards[0].modifiers[0].stat: a card modifies a value: \"none\" feeds none"},
  };
  for (const Case& c : cases) {
    // Starts each case from an unbroken copy. Without it the faults of earlier cases would still
    // be in the files and could be reported in place of the one under test.
    SetUp();
    Edit(c.file, c.edit);
    EXPECT_EQ(LoadError(), c.error);
  }
  // Any item may act nowhere: "none" is not a kind of one item.
  SetUp();
  Edit("upgrades.json", [](Json& j) { j["def"][0]["effect"] = "none"; });
  EXPECT_EQ(LoadError(), "");
}

TEST_F(BrokenData, MissingFileIsNamed) {
  fs::remove(dir_ / "maps.json");
  EXPECT_EQ(LoadError(), (dir_ / "maps.json").string() + ": cannot open the file");
}

// A pipe would hang the loader and a device would fill the memory; a file far larger than any
// data file is refused unread.
TEST_F(BrokenData, OnlyARegularFileOfBoundedSizeIsRead) {
  const fs::path maps = dir_ / "maps.json";
  // mkfifo and create_symlink both fail on a path that exists, so the name is freed before each.
  fs::remove(maps);
  ASSERT_EQ(::mkfifo(maps.c_str(), 0644), 0);
  EXPECT_EQ(LoadError(), maps.string() + ": not a regular file");
  fs::remove(maps);
  // A link to an endless device: reading it would never reach an end of file. Removing it
  // afterwards deletes the link and leaves the device alone.
  fs::create_symlink("/dev/zero", maps);
  EXPECT_EQ(LoadError(), maps.string() + ": not a regular file");
  fs::remove(maps);
  Write("maps.json", "[]");
  // Growing the file by its size avoids writing the contents out. 64u << 20 is 67108864 bytes,
  // sixteen times the limit of 4194304 named in the message.
  fs::resize_file(maps, 64u << 20);
  EXPECT_EQ(LoadError(), maps.string() + ": larger than 4194304 bytes");
}

// One row of the table below. Either edit or rawText is set and the other is null; rawText wins if
// both are given, and an empty edit must not be reached, as calling it would throw.
struct BrokenCase {
  // Becomes part of the test's name, so it must be unique in the table and consist of letters,
  // digits and underscores.
  const char* label;
  const char* file;
  std::function<void(Json&)> edit;  // applied to the parsed file; unused when rawText is set
  const char* rawText;              // replaces the whole file
  const char* expected;             // "<field path>: <problem>" as it must appear after the file name
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one BrokenData already has.
class BrokenFile : public BrokenData, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFile, NamesTheFileAndTheField) {
  const BrokenCase& c = GetParam();
  if (c.rawText != nullptr) {
    Write(c.file, c.rawText);
  } else {
    Edit(c.file, c.edit);
  }
  std::string message = LoadError();
  // Searched for as a part of the message, so the temporary directory in front does not matter and
  // a row may stop early: "must be at least 0" also matches "must be at least 0 (is -3)". A copy
  // that loads gives an empty message, in which nothing is found, so it fails.
  std::string expected = std::string(c.file) + ": " + c.expected;
  EXPECT_NE(message.find(expected), std::string::npos)
      << "message:  " << message << "\nexpected: " << expected;
}

// Columns are label, file, edit, raw text and expected message. Syntax and top-level faults use
// raw text, the others edit the parsed file. In ColumnCountsCharacters the stray x is the 15th
// character of its line; each of the two Chinese characters takes three bytes in UTF-8, so
// counting bytes would give 19.
const BrokenCase kBrokenCases[] = {
    // Syntax and top-level shape.
    {"BadSyntax", "upgrades.json", nullptr, "{\n  \"atk\": [\n    {\"name\": }\n", "invalid JSON at line 3"},
    {"TopLevelArray", "waves.json", nullptr, "[1, 2, 3]", "expected a JSON object at the top"},
    {"EmptyFile", "scene.json", nullptr, "", "invalid JSON at line 1"},
    {"ColumnCountsCharacters", "maps.json", nullptr, "{\"name\": \"荒漠\" x}",
     "invalid JSON at line 1, column 15"},

    // Upgrades.
    {"MissingField", "upgrades.json", [](Json& j) { j["atk"][3].erase("priceInGame"); }, nullptr,
     "atk[3].priceInGame: missing field"},
    {"StringForInteger", "upgrades.json", [](Json& j) { j["atk"][3]["priceInGame"] = "12"; }, nullptr,
     "atk[3].priceInGame: expected an integer"},
    {"FractionForInteger", "upgrades.json", [](Json& j) { j["def"][2]["price"] = 12.5; }, nullptr,
     "def[2].price: expected an integer"},
    {"NegativePrice", "upgrades.json", [](Json& j) { j["def"][0]["price"] = -1; }, nullptr,
     "def[0].price: must be at least 0 (is -1)"},
    {"NegativePriceIncrement", "upgrades.json", [](Json& j) { j["util"][2]["priceIncrementInGame"] = -3; },
     nullptr, "util[2].priceIncrementInGame: must be at least 0"},
    {"StringForNumber", "upgrades.json", [](Json& j) { j["util"][9]["valueIncrement"] = "2"; }, nullptr,
     "util[9].valueIncrement: expected a number"},
    {"EmptyName", "upgrades.json", [](Json& j) { j["atk"][0]["name"] = ""; }, nullptr,
     "atk[0].name: must not be empty"},
    {"ShortCategory", "upgrades.json", [](Json& j) { j["def"].erase(15); }, nullptr,
     "def: expected at least 16 entries (has 15)"},
    {"CategoryNotAList", "upgrades.json", [](Json& j) { j["util"] = Json::object(); }, nullptr,
     "util: expected an array"},
    {"AssetNotAnObject", "upgrades.json", [](Json& j) { j["atk"][5] = 7; }, nullptr,
     "atk[5]: expected an object"},

    // Cards.
    {"TwentyCards", "cards.json", [](Json& j) { j["cards"].erase(20); }, nullptr,
     "cards: expected exactly 21 entries (has 20)"},
    {"RarityOutOfBand", "cards.json", [](Json& j) { j["cards"][12]["typeStr"] = "普通"; }, nullptr,
     "cards[12].typeStr: must be \"稀有\""},
    {"BandsShareARarity", "cards.json",
     [](Json& j) {
       // The whole last band takes the text of the middle one. It is then still uniform, and what
       // remains wrong is that two bands share a rarity.
       for (int i = 16; i <= 20; ++i) j["cards"][i]["typeStr"] = "稀有";
     },
     nullptr, "cards[16].typeStr: must differ"},
    {"NoCardCost", "cards.json", [](Json& j) { j.erase("newCardUnlockCost"); }, nullptr,
     "newCardUnlockCost: missing field"},
    {"FreeCards", "cards.json", [](Json& j) { j["newCardUnlockCost"] = 0; }, nullptr,
     "newCardUnlockCost: must be at least 1"},

    // Workshop.
    {"SixDefenceSteps", "workshop.json", [](Json& j) { j["def"].erase(6); }, nullptr,
     "def: expected exactly 7 entries (has 6)"},
    {"AnnouncesTooMany", "workshop.json", [](Json& j) { j["atk"][1]["announceCount"] = 3; }, nullptr,
     "atk[1].announceCount: must be at most 2 (is 3)"},
    {"NegativeStepPrice", "workshop.json", [](Json& j) { j["util"][0]["price"] = -100; }, nullptr,
     "util[0].price: must be at least 0"},

    // Waves.
    {"ShortQuota", "waves.json", [](Json& j) { j["tankPerWave"].erase(29); }, nullptr,
     "tankPerWave: expected exactly 30 entries (has 29)"},
    {"LongQuota", "waves.json", [](Json& j) { j["bossPerWave"].push_back(1); }, nullptr,
     "bossPerWave: expected exactly 30 entries (has 31)"},
    {"NegativeQuota", "waves.json", [](Json& j) { j["sniperPerWave"][3] = -1; }, nullptr,
     "sniperPerWave[3]: must be at least 0"},
    {"BoolQuota", "waves.json", [](Json& j) { j["fighterPerWave"][0] = true; }, nullptr,
     "fighterPerWave[0]: expected an integer"},
    {"MissingQuota", "waves.json", [](Json& j) { j.erase("fighterSpecialPerWave"); }, nullptr,
     "fighterSpecialPerWave: missing field"},
    {"GrowthBeyondDoubling", "waves.json", [](Json& j) { j["endlessGrowthPercent"] = 101; }, nullptr,
     "endlessGrowthPercent: must be at most 100 (is 101)"},
    {"FractionalGrowth", "waves.json", [](Json& j) { j["endlessGrowthPercent"] = 7.5; }, nullptr,
     "endlessGrowthPercent: expected an integer"},
    {"GrowthBeforeTheEndlessWaves", "waves.json", [](Json& j) { j["endlessGrowthAfter"] = 19; }, nullptr,
     "endlessGrowthAfter: must be at least 20 (is 19)"},
    {"EmptyWave", "waves.json",
     [](Json& j) {
       // One quota of 0 is legal, so index 7 has to be cleared in every list before the wave is
       // empty. The array check skips plain numbers such as endlessGrowthPercent, which cannot be
       // indexed. The expected path starts with "*PerWave" because no single list is at fault.
       for (auto& quota : j.items())
         if (quota.value().is_array()) quota.value()[7] = 0;
     },
     nullptr, "*PerWave[7]: wave index 7 has no enemy"},

    // Enemies and projectiles.
    {"WrongEnemyType", "enemies.json", [](Json& j) { j["enemies"]["tank"]["enemyType"] = 3; }, nullptr,
     "enemies.tank.enemyType: must be 2 (tank)"},
    {"FighterOfWrongKind", "enemies.json", [](Json& j) { j["enemies"]["fighters"][1]["enemyType"] = 4; },
     nullptr, "enemies.fighters[1].enemyType: must be 0 (melee)"},
    {"RangedWithoutBullet", "enemies.json", [](Json& j) { j["enemies"]["sniper"].erase("bullet"); }, nullptr,
     "enemies.sniper.bullet: missing field"},
    {"UnknownBullet", "enemies.json", [](Json& j) { j["enemies"]["tank"]["bullet"] = "laser"; }, nullptr,
     "enemies.tank.bullet: no projectile named \"laser\""},
    {"RangedFiresGunBullet", "enemies.json", [](Json& j) { j["enemies"]["shotgun"]["bullet"] = "gunBullet"; },
     nullptr, "enemies.shotgun.bullet: projectile \"gunBullet\" is not an enemy projectile"},
    {"StopsOutsideGunRange", "enemies.json", [](Json& j) { j["enemies"]["sniper"]["shootRangeRadius"] = 11; },
     nullptr, "enemies.sniper.shootRangeRadius: the enemy would stop up to"},
    {"ZeroSpeed", "enemies.json", [](Json& j) { j["enemies"]["boss"]["speed"] = 0; }, nullptr,
     "enemies.boss.speed: must be greater than 0"},
    {"ShortColliderSize", "enemies.json",
     [](Json& j) { j["enemies"]["fighters"][0]["colliderSize"].erase(2); }, nullptr,
     "enemies.fighters[0].colliderSize: expected exactly 3 entries (has 2)"},
    {"BadBulletType", "enemies.json", [](Json& j) { j["projectiles"][1]["bulletType"] = 2; }, nullptr,
     "projectiles[1].bulletType: must be at most 1"},
    {"DuplicateProjectile", "enemies.json", [](Json& j) { j["projectiles"][2]["name"] = "enemyBullet"; },
     nullptr, "projectiles[2].name: another projectile already has the name"},
    {"NoFighters", "enemies.json", [](Json& j) { j["enemies"]["fighters"] = Json::array(); }, nullptr,
     "enemies.fighters: expected at least 1 entries (has 0)"},

    // Maps.
    {"ThreeMaps", "maps.json", [](Json& j) { j["maps"].erase(3); }, nullptr,
     "maps: expected at least 4 entries (has 3)"},
    {"WrongUnlockWave", "maps.json", [](Json& j) { j["maps"][2]["unlockWave"] = 25; }, nullptr,
     "maps[2].unlockWave: must be 20"},
    {"BadGroundColour", "maps.json", [](Json& j) { j["maps"][1]["groundColor"] = "blue"; }, nullptr,
     "maps[1].groundColor: expected a colour"},

    // Scene values.
    {"ThreeSpawnPoints", "scene.json",
     [](Json& j) {
       // Trims down to three whatever the shipped count is, so the case keeps working when spawn
       // points are added.
       auto& points = j["spawnPoints"];
       while (points.size() > 3) points.erase(points.size() - 1);
     },
     nullptr, "spawnPoints: expected at least 4 entries (has 3)"},
    {"SpawnCoordinateNotANumber", "scene.json", [](Json& j) { j["spawnPoints"][1][2] = "far"; }, nullptr,
     "spawnPoints[1][2]: expected a number"},
    {"SpawnInsideGunRange", "scene.json",
     [](Json& j) {
       // The point is sqrt(9 + 0 + 16) = 5 units from the origin; a whole number keeps rounding
       // out of the expected message.
       j["spawnPoints"][0] = {3, 0, 4};
     },
     nullptr, "spawnPoints[0]: lies 5 units from the tower"},
    {"NoFirstAidPoint", "scene.json", [](Json& j) { j["firstAidPoints"] = Json::array(); }, nullptr,
     "firstAidPoints: expected at least 1 entries (has 0)"},
    {"NegativeStartingCoins", "scene.json", [](Json& j) { j["startingCoins"] = -5; }, nullptr,
     "startingCoins: must be at least 0"},
    {"StillGun", "scene.json", [](Json& j) { j["gun"]["rotationSpeed"] = 0; }, nullptr,
     "gun.rotationSpeed: must be greater than 0"},
    {"GunFiresEnemyBullet", "scene.json", [](Json& j) { j["gun"]["bullet"] = "enemyBullet"; }, nullptr,
     "gun.bullet: projectile \"enemyBullet\" must carry the tag \"bullet\""},
    {"NestedMissing", "scene.json", [](Json& j) { j["tower"].erase("colliderSize"); }, nullptr,
     "tower.colliderSize: missing field"},
    {"UnknownShape", "scene.json", [](Json& j) { j["defenceVolumes"]["mine"]["shape"] = "cone"; }, nullptr,
     "defenceVolumes.mine.shape: must be \"sphere\" or \"box\""},
    {"SphereWithoutRadius", "scene.json", [](Json& j) { j["defenceVolumes"]["orb"].erase("radius"); },
     nullptr, "defenceVolumes.orb.radius: missing field"},
    {"FiveOrbs", "scene.json", [](Json& j) { j["orbs"]["count"] = 5; }, nullptr,
     "orbs.count: must be at least 6"},
    {"CardObjectWithoutEffect", "scene.json", [](Json& j) { j["cardObjects"]["deathRay"]["tag"] = "Enemy"; },
     nullptr, "cardObjects.deathRay.tag: must be one of"},
    {"MissingClip", "scene.json", [](Json& j) { j["sounds"].erase("waveStart"); }, nullptr,
     "sounds.waveStart: missing field"},
    {"FillRateAboveOne", "scene.json", [](Json& j) { j["adService"]["rewardedFillRate"] = 1.5; }, nullptr,
     "adService.rewardedFillRate: must lie between 0 and 1"},
};

// The generator names each test after its row's label instead of its index, so a failure points at
// the row and reordering the table renames nothing. SetUp also builds the directory name from it.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFile, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace th
