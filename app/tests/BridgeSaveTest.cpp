// The browser bridge's save calls, built natively: numbers at the ends of their type imported as
// a save and read by the game as it loads again, each into the range the game reads it into, and
// a save whose keys hold bytes of 0x80 and more exported and imported byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "app/WasmSession.h"
#include "content/GameScene.h"
#include "fuzz/FuzzGame.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/SaveFileFormat.h"

extern "C" {
int th_init(double seed);
int th_advance(double seconds, double frameLength);
void th_shutdown();
const char* th_save_export();
int th_save_export_length();
int th_save_check(const char* bytes, int length);
int th_save_import(const char* bytes, int length);
}

namespace th {
namespace {

// One game in the bridge for the test's length.
struct BridgeGame {
  BridgeGame() { EXPECT_EQ(th_init(1), 0); }
  ~BridgeGame() { th_shutdown(); }
  // Puts the save in place as an import does and loads the scene again, as the page does.
  void Import(const std::string& bytes) {
    ASSERT_EQ(th_save_check(bytes.data(), static_cast<int>(bytes.size())), 0);
    ASSERT_EQ(th_save_import(bytes.data(), static_cast<int>(bytes.size())), 0);
    S().engine->loop.LoadScene(kGameSceneName);
    th_advance(0.5, 1.0 / 30);
  }
  std::string Read(const std::string& className, const std::string& field, std::optional<size_t> index = {}) {
    FieldRegistry fields;
    RegisterGameFields(fields, S().engine->loop);
    return fields.Read({className, field, index});
  }
  QuietLog quiet;
};

TEST(BridgeSave, HostileNumbersInAnImportedSaveAreReadIntoTheGamesRanges) {
  struct Case {
    const char* key;
    SaveValue value;
    const char* className;
    const char* field;
    std::optional<size_t> index;
    const char* read;
  };
  const Case cases[] = {
      {"orbCountkey", SaveValue::Int(-2147483647 - 1), "GameManager", "orbCount", {}, "0"},
      {"orbCountkey", SaveValue::Int(-1), "GameManager", "orbCount", {}, "0"},
      {"orbCountkey", SaveValue::Int(2147483647), "GameManager", "orbCount", {}, "6"},
      {"gemAmountKey", SaveValue::Int(-2147483647 - 1), "GameManager", "gemAmount", {}, "0"},
      {"thunderamountkey", SaveValue::Float(-1e30f), "GameManager", "thunderAmount", {}, "0"},
      {"waveCountHighestkey", SaveValue::Int(2147483647), "GameManager", "waveCountHighest", {}, "1000000000"},
      {"canShowMapTutKey", SaveValue::Int(77), "TutorialManager", "canShowMapTut", {}, "0"},
      {"canShowMapTutKey", SaveValue::Int(-1), "TutorialManager", "canShowMapTut", {}, "0"},
      {"mapUnlockStatusKey1", SaveValue::Int(-9), "GameManager", "mapUnlockStatus", 1, "0"},
      {"mapUnlockStatusKey1", SaveValue::Int(2), "GameManager", "mapUnlockStatus", 1, "0"},
      {"mapUnlockStatusKey1", SaveValue::Int(1), "GameManager", "mapUnlockStatus", 1, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " -> " + c.className + "." + c.field);
    BridgeGame game;
    game.Import(SaveFileFormat::Encode({{c.key, c.value}}));
    EXPECT_EQ(game.Read(c.className, c.field, c.index), c.read);
  }
}

TEST(BridgeSave, ASaveWhoseKeysHoldAnyByteIsExportedAndImportedByteForByte) {
  const std::string key = "\xe9\x94\xae\xff\x80";
  const std::string save = SaveFileFormat::Encode({{"gemAmountKey", SaveValue::Int(180)}, {key, SaveValue::Int(7)}});
  std::string exported;
  {
    BridgeGame game;
    game.Import(save);
    const char* at = th_save_export();
    exported.assign(at, static_cast<size_t>(th_save_export_length()));
    EXPECT_NE(exported.find("I " + key + " 7 "), std::string::npos);
    EXPECT_EQ(th_save_check(exported.data(), static_cast<int>(exported.size())), 0) << "what goes out comes back in";
  }
  BridgeGame other;
  other.Import(exported);
  EXPECT_EQ(other.Read("GameManager", "gemAmount"), "180");
  const char* again = th_save_export();
  const std::string kept(again, static_cast<size_t>(th_save_export_length()));
  EXPECT_NE(kept.find("I " + key + " 7 "), std::string::npos) << "the key came in as it went out";
}

}  // namespace
}  // namespace th
