#pragma once
// Every key the game keeps between launches. The fields that hold keys on the
// managers default to these strings; they are used exactly as written, case
// included. An array element's key is the base key followed by the element's
// decimal index ("mapBestWavesKey" + 2 = "mapBestWavesKey2").
#include <string>

namespace th::SavedState {

// Integer keys.
inline constexpr const char* kGemAmount = "gemAmountKey";
inline constexpr const char* kWaveCountHighest = "waveCountHighestkey";
inline constexpr const char* kOrbCount = "orbCountkey";
inline constexpr const char* kCurrentMapIndex = "currentMapIndexKey";
inline constexpr const char* kTutorial = "tutkey";
inline constexpr const char* kCanShowMapTut = "canShowMapTutKey";
inline constexpr const char* kAtkUnlocked = "atkUnlockedKey";
inline constexpr const char* kDefUnlocked = "defUnlockedKey";
inline constexpr const char* kUtilUnlocked = "utilUnlockedKey";
inline constexpr const char* kActiveSlotCount = "activeSlotCountKey";
inline constexpr const char* kActiveFreeSlotCount = "activeFreeSlotCountKey";
inline constexpr const char* kCardUnlockCount = "cardUnlockCountkey";
inline constexpr const char* kLevelCount = "level_count";

// Float keys.
inline constexpr const char* kThunderAmount = "thunderamountkey";

// Integer array base keys.
inline constexpr const char* kMapUnlockStatus = "mapUnlockStatusKey";
inline constexpr const char* kMapBestWaves = "mapBestWavesKey";
inline constexpr const char* kAtkItemParentStatus = "atkItemParentStatusKey";
inline constexpr const char* kDefItemParentStatus = "defItemParentStatusKey";
inline constexpr const char* kUtilItemParentStatus = "utilItemParentStatusKey";
inline constexpr const char* kAtkLevel = "atklevelkey";
inline constexpr const char* kDefLevel = "deflevelkey";
inline constexpr const char* kUtilLevel = "utillevelkey";
inline constexpr const char* kCardStatus = "cardStatusKey";
inline constexpr const char* kCardActiveStatus = "cardActiveStatusKey";
inline constexpr const char* kSlotFillStatus = "slotFillStatusKey";
inline constexpr const char* kCurrentCard = "currentCardKey";

// Defaults that are not 0.
inline constexpr float kThunderOnFreshInstall = 200.0f;
inline constexpr int kGemsOnFreshInstall = 100;
// The orb ring holds at most this many orbs.
inline constexpr int kMaxOrbs = 6;

// The ranges the game reads stored values into (see platform/StoredRange.h). Currencies are
// held at kCurrencyCeiling in play as well, so that interest compounding over a very long run
// stays a finite number; wave records and upgrade levels stop at ceilings far beyond anything
// a player reaches, so that every value and price computed from them stays finite and every
// counter shown as "N + 1" stays an int.
inline constexpr float kCurrencyCeiling = 1e30f;
inline constexpr int kMaxGems = 2'000'000'000;
inline constexpr int kMaxWave = 1'000'000'000;
inline constexpr int kMaxLevel = 1'000'000;
// A run's tallies (enemies per wave, spawned, killed) are held below this when set from outside,
// so that counting on from there can never pass what an int holds.
inline constexpr int kMaxCount = 1'000'000'000;

// The key of element `index` of an array key.
inline std::string Indexed(const std::string& base, int index) { return base + std::to_string(index); }

}  // namespace th::SavedState
