#include "upgrades/UpgradeLevelCap.h"

#include <cmath>

namespace th::UpgradeLevelCap {
namespace {

// What kind of range an item's value lives in.
enum class Range {
  Unbounded,  // grows or shrinks without losing its meaning
  Percent,    // a chance or a share of something: 0 to 100
  Interval,   // seconds between two events: above 0, and no finer than one fixed step
  GunReach,   // attack 4: up to the reach that covers every spawn point
};

Range RangeOf(int category, int index) {
  switch (category) {
    case 0:
      switch (index) {
        case 1: return Range::Interval;  // the fire interval, by its own formula
        case 2:                           // critical-hit chance
        case 6:                           // multishot chance
        case 8:                           // rapid-fire chance
        case 10: return Range::Percent;   // bounce-shot chance
        case 4: return Range::GunReach;
        default: return Range::Unbounded;
      }
    case 1:
      switch (index) {
        case 6:                           // knockback chance
        case 12:                          // mine chance
        case 15: return Range::Percent;   // death-defy chance
        case 11: return Range::Interval;  // seconds between shockwaves
        default: return Range::Unbounded;
      }
    case 2:
      switch (index) {
        case 4:                          // free attack upgrade chance
        case 5:                          // free defence upgrade chance
        case 6:                          // free utility upgrade chance
        case 8:                          // first-aid heal, percent of the maximum health
        case 9: return Range::Percent;   // first-aid kit chance
        default: return Range::Unbounded;
      }
    default: return Range::Unbounded;
  }
}

double ValueAt(double init, double inc, double level) { return init + inc * level; }

// The first level whose value has reached `bound` moving by `inc` each level (toward it), or kNone.
int FirstLevelReaching(double init, double inc, double bound) {
  const bool rising = inc > 0;
  auto reached = [&](double level) {
    double v = ValueAt(init, inc, level);
    return rising ? v >= bound : v <= bound;
  };
  if (reached(0)) return 0;
  if (inc == 0 || !std::isfinite(inc) || !std::isfinite(init)) return kNone;
  double guess = std::ceil((bound - init) / inc);
  if (!(guess >= 0) || guess >= static_cast<double>(kNone)) return kNone;
  // The division may land one level off either way; settle on the exact first level.
  long long level = static_cast<long long>(guess);
  while (level > 0 && reached(static_cast<double>(level - 1))) --level;
  while (!reached(static_cast<double>(level))) ++level;
  return level >= kNone ? kNone : static_cast<int>(level);
}

int PercentCap(double init, double inc) {
  if (inc > 0) return FirstLevelReaching(init, inc, 100);
  if (inc < 0) return FirstLevelReaching(init, inc, 0);
  return kNone;
}

// An interval that shrinks: it stops at the first level at one fixed step or below, or one level
// earlier when that level would take it to nothing or past it.
int IntervalCap(double init, double inc) {
  if (!(inc < 0)) return kNone;
  int level = FirstLevelReaching(init, inc, kShortestInterval);
  if (level == kNone) return kNone;
  // Rounding may leave a hair above zero where the data means zero.
  constexpr double kNothing = 1e-9;
  if (ValueAt(init, inc, level) > kNothing) return level;
  return level > 0 ? level - 1 : 0;
}

int GunReachCap(const BattlefieldReach& field) {
  if (!(field.farthestSpawn > 0) || !(field.reachPerLevel > 0)) return kNone;
  return FirstLevelReaching(field.baseReach, field.reachPerLevel, field.farthestSpawn);
}

}  // namespace

int LastSensibleLevel(int category, int index, const UpgradeData& item, const BattlefieldReach& field) {
  switch (RangeOf(category, index)) {
    case Range::Percent: return PercentCap(item.initvalue, item.valueIncrement);
    case Range::Interval:
      // The fire interval is 1.75 − 0.5 × increment × level, whatever the asset's base value.
      if (category == 0 && index == 1) return IntervalCap(1.75, -0.5 * item.valueIncrement);
      return IntervalCap(item.initvalue, item.valueIncrement);
    case Range::GunReach: return GunReachCap(field);
    case Range::Unbounded: break;
  }
  return kNone;
}

std::vector<int> ForCategory(int category, const std::vector<UpgradeData>& items, const BattlefieldReach& field) {
  std::vector<int> caps;
  caps.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    caps.push_back(LastSensibleLevel(category, static_cast<int>(i), items[i], field));
  }
  return caps;
}

}  // namespace th::UpgradeLevelCap
