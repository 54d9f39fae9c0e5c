#include "upgrades/UpgradeLevelCap.h"

#include <cmath>

#include "upgrades/UpgradeEffects.h"

namespace th::UpgradeLevelCap {
namespace {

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

int LastSensibleLevel(const UpgradeData& item, const BattlefieldReach& field) {
  switch (UpgradeEffects::RangeOf(item.effect)) {
    case ValueRange::Percent: return PercentCap(item.initvalue, item.valueIncrement);
    case ValueRange::Interval: {
      // The value at level 0 and its change per level, by the kind's own rule.
      const double start = UpgradeEffects::PlayValue(item.effect, item.initvalue, item.valueIncrement, 0);
      const double perLevel = UpgradeEffects::PlayValue(item.effect, item.initvalue, item.valueIncrement, 1) - start;
      return IntervalCap(start, perLevel);
    }
    case ValueRange::GunReach: return GunReachCap(field);
    case ValueRange::Unbounded: break;
  }
  return kNone;
}

std::vector<int> ForCategory(const std::vector<UpgradeData>& items, const BattlefieldReach& field) {
  std::vector<int> caps;
  caps.reserve(items.size());
  for (const UpgradeData& item : items) caps.push_back(LastSensibleLevel(item, field));
  return caps;
}

}  // namespace th::UpgradeLevelCap
