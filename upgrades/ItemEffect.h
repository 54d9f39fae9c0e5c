#pragma once
// What an upgrade item does: its effect kind. An item is data (its numbers in data/upgrades.json)
// plus one of these kinds; the effect table (upgrades/UpgradeEffects.cpp) says, once per kind,
// which live value it feeds, how its level turns into that value and which cards modify it.
// Consumers ask the catalogue for a kind, never for a category and an index.
#include <cstdint>
#include <optional>
#include <string_view>

namespace th {

enum class ItemEffect : uint8_t {
  None,  // shown and bought, acts nowhere in play
  // the gun
  GunDamage,
  FireInterval,
  CriticalChance,
  CriticalFactor,
  GunReach,
  MultishotChance,
  MultishotTargets,
  RapidFireChance,
  RapidFireDuration,
  BounceChance,
  // the tower
  TowerHealth,
  Regeneration,
  DefensePercent,
  AbsDefense,
  LifeSteal,
  DeathDefy,
  // the defences around the tower
  ThornFence,
  KnockbackChance,
  KnockbackDistance,
  OrbSpin,
  Orbs,
  ShockwaveReach,
  ShockwaveInterval,
  MineChance,
  // the run's economy
  CoinBonus,
  WaveBonus,
  ThunderBonus,
  WaveThunderBonus,
  FreeAtkChance,
  FreeDefChance,
  FreeUtilChance,
  Interest,
  FirstAidHeal,
  FirstAidChance,
  Count
};

constexpr int kItemEffectCount = static_cast<int>(ItemEffect::Count);

// The kind's name in the data files ("gunDamage", "none", …).
std::string_view ItemEffectName(ItemEffect e);
std::optional<ItemEffect> ItemEffectNamed(std::string_view name);

}  // namespace th
