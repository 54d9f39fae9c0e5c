#pragma once
// The last level at which an upgrade item's value still means something in play. Levels have no
// bound of their own, but some values leave their sensible range as they grow: a chance past 100
// percent rolls the same as 100, an interval shortened to nothing (or past it) stops being an
// interval, a gun whose reach already covers every spawn point gains nothing from more reach (and
// its camera would open past a straight angle). Such an item stops at the level where its value
// first reaches the edge of its range: the value in force stays there, and both upgrade panels
// show "MAX" and take nothing for it, as they do for the full orb ring.
//
// Every cap is worked out from the data, so a change of the balance moves the caps with it.
#include <climits>
#include <vector>

#include "upgrades/UpgradeData.h"

namespace th {

// What the gun's reach cap needs to know of the battlefield (world units, horizontal).
struct BattlefieldReach {
  double baseReach = 0;       // the range volume's radius at level 0
  double reachPerLevel = 0;   // radius added by each level of attack item 4
  double farthestSpawn = 0;   // the farthest spawn point from the tower; 0 = not known, no cap
};

namespace UpgradeLevelCap {

// An item with no cap.
constexpr int kNone = INT_MAX;
// The shortest interval a fixed-step clock can tell apart (one step, in game seconds).
constexpr double kShortestInterval = 0.02;

// The range an item's value keeps to comes from its effect kind (upgrades/UpgradeEffects.h).
int LastSensibleLevel(const UpgradeData& item, const BattlefieldReach& field);
// The caps of a whole category, index-aligned with its data.
std::vector<int> ForCategory(const std::vector<UpgradeData>& items, const BattlefieldReach& field);

}  // namespace UpgradeLevelCap
}  // namespace th
