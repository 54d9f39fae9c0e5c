// Every upgrade item of the shipped data swept to level 1000: the value in force (the level held at
// the item's cap) never leaves the range where it means something, and where a cap applies it is
// the last sensible level, not an earlier one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "combat/PlayerShootRadius.h"
#include "content/DataLoader.h"
#include "content/GameData.h"
#include "upgrades/UpgradeLevelCap.h"

using namespace th;

namespace {

constexpr int kSweepTo = 1000;

// What an item's value is, as the game reads it.
enum class Meaning { Plain, Percent, FireInterval, Interval, Reach };

// What every kind's value means; a kind not listed here is plain (it may grow without bound).
Meaning MeaningOf(ItemEffect e) {
  switch (e) {
    case ItemEffect::FireInterval: return Meaning::FireInterval;
    case ItemEffect::ShockwaveInterval: return Meaning::Interval;
    case ItemEffect::GunReach: return Meaning::Reach;
    case ItemEffect::CriticalChance:
    case ItemEffect::MultishotChance:
    case ItemEffect::RapidFireChance:
    case ItemEffect::BounceChance:
    case ItemEffect::KnockbackChance:
    case ItemEffect::MineChance:
    case ItemEffect::DeathDefy:
    case ItemEffect::FreeAtkChance:
    case ItemEffect::FreeDefChance:
    case ItemEffect::FreeUtilChance:
    case ItemEffect::FirstAidHeal:
    case ItemEffect::FirstAidChance: return Meaning::Percent;
    default: return Meaning::Plain;
  }
}

BattlefieldReach FieldOf(const SceneValues& s) {
  BattlefieldReach f;
  f.baseReach = s.gun.BaseRange();
  f.reachPerLevel = s.gun.rangeColliderRadius * PlayerShootRadius::kGrowthPerLevel;
  for (const Vec3& p : s.spawnPoints) {
    f.farthestSpawn = std::max(f.farthestSpawn, std::hypot(double(p.x - s.tower.position.x), double(p.z - s.tower.position.z)));
  }
  return f;
}

// The number the game acts on at `level`.
double InForce(Meaning m, const UpgradeData& d, const BattlefieldReach& f, int level) {
  switch (m) {
    case Meaning::FireInterval: {
      double v = 1.75 - 0.5 * d.valueIncrement * level;
      return v > 0 ? v : 0.25;
    }
    case Meaning::Reach: return f.baseReach + f.reachPerLevel * level;
    default: return d.initvalue + d.valueIncrement * level;
  }
}

// Whether the value at `level` still means something, next to the one a level below.
bool Sensible(Meaning m, const UpgradeData& d, const BattlefieldReach& f, int level) {
  const double v = InForce(m, d, f, level);
  if (!std::isfinite(v)) return false;
  switch (m) {
    case Meaning::Plain: return true;
    case Meaning::Percent: {
      if (level == 0) return true;
      const double before = InForce(m, d, f, level - 1);
      // A chance that was already at an end of 0..100 rolls the same from there on.
      return !(before >= 100 && v >= 100) && !(before <= 0 && v <= 0);
    }
    case Meaning::FireInterval:
    case Meaning::Interval: {
      if (level > 0) {
        const double before = InForce(m, d, f, level - 1);
        // Shorter than one fixed step changes nothing; a longer one after a shorter is a loss.
        if (before <= UpgradeLevelCap::kShortestInterval) return false;
        if (d.valueIncrement > 0 && v > before) return false;
      }
      return v > 0;
    }
    case Meaning::Reach: {
      // Past the farthest spawn point more reach gains nothing, and the camera opens with it.
      const double fieldOfView = 34 + 0.2 * level;
      if (fieldOfView >= 180) return false;
      return level == 0 || InForce(m, d, f, level - 1) < f.farthestSpawn;
    }
  }
  return true;
}

}  // namespace

TEST(UpgradeLevelCapTest, EveryItemSweptToLevel1000StaysInItsRangeAndStopsAtItsLastSensibleLevel) {
  const GameData data = LoadGameData(TH_SOURCE_DIR "/data");
  const BattlefieldReach field = FieldOf(data.scene);
  const std::vector<UpgradeData>* categories[] = {&data.upgrades.atk, &data.upgrades.def, &data.upgrades.util};
  std::vector<std::string> capped;
  for (int c = 0; c < 3; ++c) {
    const std::vector<UpgradeData>& items = *categories[c];
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      const Meaning meaning = MeaningOf(items[i].effect);
      const int cap = UpgradeLevelCap::LastSensibleLevel(items[i], field);
      SCOPED_TRACE("category " + std::to_string(c) + " item " + std::to_string(i) + " cap " + std::to_string(cap));
      for (int level = 0; level <= kSweepTo; ++level) {
        const int inForce = std::min(level, cap);
        ASSERT_TRUE(Sensible(meaning, items[i], field, inForce)) << "level " << level;
      }
      if (cap <= kSweepTo) {
        capped.push_back(std::to_string(c) + "." + std::to_string(i));
        EXPECT_FALSE(Sensible(meaning, items[i], field, cap + 1)) << "the cap comes before the value's edge";
      }
    }
  }
  // The shipped data has values that cross their edge well inside 1000 levels; all are held.
  EXPECT_FALSE(capped.empty());
}

TEST(UpgradeLevelCapTest, CapsFollowTheDataAtEveryEdge) {
  BattlefieldReach none;
  auto item = [](ItemEffect kind, double init, double inc) {
    UpgradeData d;
    d.effect = kind;
    d.initvalue = init;
    d.valueIncrement = inc;
    return d;
  };
  struct Case {
    UpgradeData data;
    int want;
  };
  using E = ItemEffect;
  const Case cases[] = {
      {item(E::CriticalChance, 5, 1), 95},                      // 100 % exactly at level 95
      {item(E::CriticalChance, 5, 3), 32},                      // 98 % at 31, past 100 at 32: the first at 100 or more
      {item(E::CriticalChance, 100, 1), 0},                     // a sure thing from the start takes no level
      {item(E::KnockbackChance, 50, -1), 50},                    // a falling chance stops at 0
      {item(E::MineChance, 5, 0), UpgradeLevelCap::kNone},  // a value that never moves needs no cap
      {item(E::ShockwaveInterval, 10, -0.15), 66},                // 0.1 s at 66; 67 would be below zero
      {item(E::ShockwaveInterval, 1, -0.25), 3},                  // 0.25 s at 3; 4 would be nothing at all
      {item(E::ShockwaveInterval, 10, 0.5), UpgradeLevelCap::kNone},  // a growing interval has no edge
      {item(E::FireInterval, 1, 0.05), 69},                   // 1.75 − 0.025 × 69 = 0.025 s; 70 gives 0
      {item(E::GunDamage, 10, 2), UpgradeLevelCap::kNone},  // damage grows without bound
      {item(E::Interest, 1, 0.5), UpgradeLevelCap::kNone},  // interest is a share of the balance, past 100 too
  };
  for (const Case& k : cases) {
    EXPECT_EQ(UpgradeLevelCap::LastSensibleLevel(k.data, none), k.want) << ItemEffectName(k.data.effect);
  }
  BattlefieldReach field;
  field.baseReach = 12;
  field.reachPerLevel = 0.13;
  field.farthestSpawn = 30;
  EXPECT_EQ(UpgradeLevelCap::LastSensibleLevel(item(E::GunReach, 12, 0.13), field), 139);  // 30.07 covers 30
  EXPECT_EQ(UpgradeLevelCap::LastSensibleLevel(item(E::GunReach, 12, 0.13), none), UpgradeLevelCap::kNone);
}
