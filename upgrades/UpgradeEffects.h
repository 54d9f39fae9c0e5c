#pragma once
// The one table of effects: for every kind of item (upgrades/ItemEffect.h) which live value it
// feeds, how a level turns into that value, the range the value keeps to, and how the value in
// force is written. The start of a run, an in-run purchase, a workshop purchase and a card put on
// or taken off all write through it, so the value after any of them is the one the start of a
// run would give: the item's level, the equipped cards' modifiers and the effects running on the
// gun (a rapid-fire or multishot burst) all count.
#include <string_view>

#include "platform/Math.h"
#include "platform/Tween.h"
#include "upgrades/ItemEffect.h"

namespace th {

class UpgradeManager;
class PlayerShoot;
class PlayerShootRadius;
class PlayerHealth;
class GameManager;
class Camera;

// Which object's start-up writes a kind's value.
enum class EffectHolder : uint8_t { Nowhere, Gun, GunRange, Tower, Run };

// The range a kind's value keeps to as its level grows (upgrades/UpgradeLevelCap.h).
enum class ValueRange : uint8_t { Unbounded, Percent, Interval, GunReach };

// How a kind's level turns into its value in play, and into the value the panels show.
enum class ValueRule : uint8_t {
  General,       // initvalue + valueIncrement × level
  FireInterval,  // 1.75 − 0.5 × valueIncrement × level (a result not above 0 gives 0.25);
                 // shown as the rate 1 + 2 × valueIncrement × level
  FromTwo,       // 2 + valueIncrement × level in play; shown by the general rule
};

// When a value is written.
enum class EffectMoment : uint8_t { SceneStart, RunPurchase, WorkshopPurchase, CardChange };

// A purchase's growth animations (the gun's reach, the camera, the shockwave circle): a step
// bought while the previous one still animates continues from that one's end.
struct ReachGrowth {
  struct Growth {
    Tween tween;
    Vec3 target;
    float fovTarget = 0;
  };
  Growth range, fov, shockwave;
};

// The live objects a value is written into; any may be missing.
struct EffectTargets {
  UpgradeManager* catalogue = nullptr;
  PlayerShoot* gun = nullptr;
  PlayerShootRadius* range = nullptr;
  PlayerHealth* tower = nullptr;
  GameManager* run = nullptr;
  Camera* camera = nullptr;
  ReachGrowth* growth = nullptr;  // purchases only
  // The scene's objects, from their instance slots.
  static EffectTargets OfScene();
};

namespace UpgradeEffects {

ValueRange RangeOf(ItemEffect e);
ValueRule RuleOf(ItemEffect e);

// A level's value in play and as shown, from an item's base value and increment.
double PlayValue(ItemEffect e, double initvalue, double increment, int level);
double ShownValue(ItemEffect e, double initvalue, double increment, int level);

// Writes the value in force of kind e.
void Apply(ItemEffect e, const EffectTargets& t, EffectMoment moment);
// Writes every kind one holder holds: its start-up.
void ApplyAll(EffectHolder holder, const EffectTargets& t);
// A value through the equipped cards' modifiers of a kind, in card order.
float Modified(ItemEffect stat, float v);

}  // namespace UpgradeEffects
}  // namespace th
