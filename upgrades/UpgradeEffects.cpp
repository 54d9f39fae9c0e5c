/*
 * Turns the levels of upgrade items into live numbers on the gun, the tower and the run. Apply
 * finds the kind's row in kEffects and hands its writer a Context, which takes the value from the
 * upgrade manager and passes it through the equipped cards. ApplyAll does the same for the rows of
 * one holder, with the moment SceneStart. Writers that set a plain field can be repeated freely,
 * but the two reach writers add to an object's present scale at SceneStart, so they count on
 * running once for each freshly loaded object. Missing targets are skipped, and a missing upgrade
 * manager gives the values of level 0.
 */
#include "upgrades/UpgradeEffects.h"

#include "cards/CardManager.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "platform/AutoRotate.h"
#include "platform/Camera.h"
#include "platform/SaturatingMath.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "upgrades/UpgradeManager.h"

namespace th {
namespace {

// What one write of a value sees.
struct Context {
  ItemEffect kind;
  const UpgradeManager* u;
  const EffectTargets& t;
  EffectMoment moment;

  // Without a manager the base and increment count as 0, which leaves 1.75 for the fire interval,
  // 2 for the kinds that count from two and 0 for the rest.
  double V() const { return u ? u->ValueOf(kind) : UpgradeEffects::PlayValue(kind, 0, 0, 0); }
  int Level() const { return u ? u->LevelOf(kind) : 0; }
  float Mod(float v) const { return UpgradeEffects::Modified(kind, v); }
  float F() const { return Mod(static_cast<float>(V())); }
  // The fraction is dropped before the cards act, so their result can still have one.
  float Whole() const { return Mod(static_cast<float>(TruncateToInt(V()))); }
  bool Purchase() const { return moment == EffectMoment::RunPurchase || moment == EffectMoment::WorkshopPurchase; }
};

// Grows an object's scale by a step over a time, continuing from a step still under way.
void GrowScale(ReachGrowth::Growth& g, GameObject* object, float step, float duration) {
  if (!object) return;
  // A running animation has not reached its end yet, so its target is the base, not the scale on
  // screen. If a step from 2.00 to 2.13 is only at 2.05 when the next 0.13 is bought, the new
  // target is 2.26 rather than 2.18.
  Vec3 from = g.tween.IsActive() ? g.target : object->localScale();
  // The old animation must stop first, or two of them would write the same scale.
  g.tween.Kill();
  g.target = from + Vec3{step, step, step};
  g.tween = Tweens::Scale(object, g.target, duration);
}

// Works as GrowScale does, with fovTarget as the remembered end, so quick purchases add up in
// full.
void GrowFieldOfView(ReachGrowth::Growth& g, Camera* cam, float step, float duration) {
  if (!cam) return;
  float from = g.tween.IsActive() ? g.fovTarget : cam->fieldOfView;
  g.tween.Kill();
  g.fovTarget = from + step;
  g.tween = Tweens::FieldOfView(cam, g.fovTarget, duration);
}

// ---- the writers ----

// The plain ones: the value in force into one field of one holder, as a float (through the
// cards), a whole number kept as a float (through the cards) or an integer.
template <auto Holder, auto Field>
void Float(const Context& c) {
  // Holder picks the object out of the targets and Field the member of that object, both fixed at
  // compile time, so a table row can name a finished function. A null holder skips the write.
  if (auto* h = c.t.*Holder) h->*Field = c.F();
}
template <auto Holder, auto Field>
void Whole(const Context& c) {
  if (auto* h = c.t.*Holder) h->*Field = c.Whole();
}
template <auto Holder, auto Field>
void Int(const Context& c) {
  // The cards' modifiers are not applied here, unlike in the two writers above.
  if (auto* h = c.t.*Holder) h->*Field = TruncateToInt(c.V());
}

// Pointers to members of EffectTargets, used as the Holder argument in the table rows.
constexpr auto kGun = &EffectTargets::gun;
constexpr auto kTower = &EffectTargets::tower;
constexpr auto kRun = &EffectTargets::run;

// fireRate holds the pause between shots, so a smaller number fires faster.
void FireInterval(const Context& c) {
  if (!c.t.gun) return;
  float rest = c.F();
  // High levels can bring the interval to nothing: an increment of 0.5 at level 7 gives 1.75 - 0.5
  // * 0.5 * 7 = 0, which becomes 0.25. The negated test also catches a value that is not a number.
  if (!(rest > 0)) rest = 0.25f;
  // A burst under way keeps shortening the new interval until it ends.
  c.t.gun->fireRate = c.t.gun->WithRunningBursts(rest);
}

// Does not use Modified, because the chance is cut to a whole number after each card and not once
// at the end. A card that brings it to 12.5 leaves 12 for the next one. Additions saturate instead
// of overflowing.
void CriticalChance(const Context& c) {
  if (!c.t.gun) return;
  int chance = TruncateToInt(c.V());
  if (CardManager* cards = CardManager::instance.get()) {
    cards->ForEachModifier(c.kind, [&](const CardModifier& m) {
      chance = m.op == CardModifier::Op::Plus ? AddSaturating(chance, TruncateToInt(m.amount))
                                              : TruncateToInt(m.On(static_cast<float>(chance)));
    });
  }
  c.t.gun->criticalChance = chance;
}

// The equipped cards' factor of the gun's reach: their other operations mean nothing for a volume.
float ReachFactor(ItemEffect kind) {
  // Stays 1 with no cards or no multiplying ones, so it can always be used as a plain multiplier.
  float factor = 1;
  if (CardManager* cards = CardManager::instance.get()) {
    cards->ForEachModifier(kind, [&](const CardModifier& m) {
      if (m.op == CardModifier::Op::Times) factor *= static_cast<float>(m.amount);
    });
  }
  return factor;
}

// The range volume grows 0.13 per level on each axis, then by the cards' factor; a purchase
// also widens the camera's view by 0.2. A card put on or taken off rescales the volume by the
// change of the factor.
void GunReach(const Context& c) {
  // The volume's scale is kept at (scene scale + 0.13 * level) * factor. Each branch below keeps
  // that form from the scale it finds, which is why cardFactor has to record the factor already
  // built in.
  PlayerShootRadius* range = c.t.range;
  GameObject* volume = range ? range->gameObject() : nullptr;
  if (c.Purchase()) {
    if (!c.t.growth) return;
    GrowFieldOfView(c.t.growth->fov, c.t.camera, 0.2f, 0.35f);
    // The step is multiplied by the factor because the volume is already scaled by it. With a
    // factor of 1.5 one level adds 0.13 * 1.5 = 0.195. A missing volume still lets the camera
    // widen.
    GrowScale(c.t.growth->range, volume, PlayerShootRadius::kGrowthPerLevel * ReachFactor(c.kind), 0.35f);
    return;
  }
  if (!volume) return;
  const float factor = ReachFactor(c.kind);
  // Starts from the scale the scene gave the volume. A scale of 2 at level 3 with a factor of 1.5
  // becomes (2 + 0.39) * 1.5 = 3.585. A second run would add the levels again.
  if (c.moment == EffectMoment::SceneStart) {
    float grow = static_cast<float>(c.Level()) * PlayerShootRadius::kGrowthPerLevel;
    volume->SetLocalScale((volume->localScale() + Vec3{grow, grow, grow}) * factor);
    range->cardFactor = factor;
    return;
  }
  // Without a recorded positive factor there is nothing to divide by, and an equal factor needs no
  // change.
  if (!(range->cardFactor > 0) || factor == range->cardFactor) return;
  // Swaps the old factor for the new one without knowing the level: going from 1.5 to 1.2
  // multiplies the scale by 0.8.
  volume->SetLocalScale(volume->localScale() * (factor / range->cardFactor));
  range->cardFactor = factor;
}

// The maximum; the current health follows by the moment: full at the start (and when a card
// changes it on the home screen), held to the maximum after an in-run purchase, raised by the
// new level's whole bonus after a workshop purchase.
void TowerHealth(const Context& c) {
  PlayerHealth* tower = c.t.tower;
  if (!tower) return;
  // The maximum is set before the switch because each case measures the current health against it.
  tower->maxHeatlh = c.Whole();
  switch (c.moment) {
    case EffectMoment::SceneStart:
    case EffectMoment::CardChange: tower->currentHealth = tower->maxHeatlh; break;
    case EffectMoment::WorkshopPurchase: {
      const ItemRef item = c.u ? c.u->ItemWith(c.kind) : ItemRef{};
      if (item) {
        // The increment is multiplied by the full level, not by the one level bought. With an
        // increment of 5 at level 4 the health rises by 20, and the case below then holds it to
        // the new maximum.
        const double inc = c.u->ValueIncs(item.category)[item.index];
        tower->currentHealth += static_cast<float>(TruncateToInt(inc * c.Level()));
      }
      [[fallthrough]];
    }
    case EffectMoment::RunPurchase:
      if (tower->currentHealth > tower->maxHeatlh) tower->currentHealth = tower->maxHeatlh;
      break;
  }
  if (c.moment != EffectMoment::SceneStart) tower->ShowHealth();
}

// Only ever shows the fence. At level 0 it is left as the scene has it.
void ThornFence(const Context& c) {
  if (c.t.run && c.Level() > 0) SetShown(c.t.run->fence, true);
}
// The circle appears from level 1 on, while the chance is written at level 0 too, since cards may
// change it.
void KnockbackChance(const Context& c) {
  if (!c.t.run) return;
  if (c.Level() > 0) SetShown(c.t.run->knockbackCircle, true);
  c.t.run->knockbackChance = c.F();
}
// The ring turns about the vertical axis, at 2 degrees per second plus the increment for each
// level before cards. An increment of 3 at level 4 gives 14. A ring without an AutoRotate is left
// alone.
void OrbSpin(const Context& c) {
  GameObject* ring = c.t.run ? c.t.run->orbParent.get() : nullptr;
  if (auto* spin = ring ? ring->GetComponent<AutoRotate>() : nullptr) spin->degreesPerSecond = {0, c.F(), 0};
}

// The shockwave circle grows 0.13 per level on each axis.
void ShockwaveReach(const Context& c) {
  GameObject* circle = c.t.run ? c.t.run->shockwaveCircle.get() : nullptr;
  if (c.Purchase()) {
    if (c.t.growth) GrowScale(c.t.growth->shockwave, circle, c.Mod(0.13f), 0.2f);
    return;
  }
  if (!circle || c.moment != EffectMoment::SceneStart) return;
  // Adds to the scale the scene gave the circle, so level 5 makes it 0.65 larger on each axis. As
  // with the gun's reach, this must run once per loaded circle.
  float grow = 0.13f * static_cast<float>(c.Level());
  circle->SetLocalScale(circle->localScale() + Vec3{grow, grow, grow});
}

// What the rest of the code knows about one kind: the name for lookups, the holder whose start-up
// writes it, the range its level cap is worked out from, the rule from level to value, and the
// writer. Rows without a holder have a null writer, which Apply treats as nothing to do.
struct Entry {
  ItemEffect kind;
  std::string_view name;
  EffectHolder holder;
  ValueRange range;
  ValueRule rule;
  void (*write)(const Context&);
};

using H = EffectHolder;
using R = ValueRange;
using Rule = ValueRule;

// The table: one row per kind, in the order of ItemEffect. A kind without a holder is read where
// it acts (regeneration every second, life steal at every hit) or acts nowhere; the orbs are
// counted and saved by the purchase itself.
constexpr Entry kEffects[] = {
    {ItemEffect::None, "none", H::Nowhere, R::Unbounded, Rule::General, nullptr},
    {ItemEffect::GunDamage, "gunDamage", H::Gun, R::Unbounded, Rule::General, Whole<kGun, &PlayerShoot::damage>},
    {ItemEffect::FireInterval, "fireInterval", H::Gun, R::Interval, Rule::FireInterval, FireInterval},
    {ItemEffect::CriticalChance, "criticalChance", H::Gun, R::Percent, Rule::General, CriticalChance},
    {ItemEffect::CriticalFactor, "criticalFactor", H::Gun, R::Unbounded, Rule::General,
     Float<kGun, &PlayerShoot::criticalFactor>},
    {ItemEffect::GunReach, "gunReach", H::GunRange, R::GunReach, Rule::General, GunReach},
    {ItemEffect::MultishotChance, "multishotChance", H::Gun, R::Percent, Rule::General,
     Float<kGun, &PlayerShoot::multishotChance>},
    {ItemEffect::MultishotTargets, "multishotTargets", H::Gun, R::Unbounded, Rule::General,
     Int<kGun, &PlayerShoot::multishotTargets>},
    {ItemEffect::RapidFireChance, "rapidFireChance", H::Gun, R::Percent, Rule::General,
     Float<kGun, &PlayerShoot::rapidFireChance>},
    {ItemEffect::RapidFireDuration, "rapidFireDuration", H::Gun, R::Unbounded, Rule::General,
     Float<kGun, &PlayerShoot::rapidFireDuration>},
    {ItemEffect::BounceChance, "bounceChance", H::Gun, R::Percent, Rule::General,
     Float<kGun, &PlayerShoot::bounceshotChance>},
    {ItemEffect::TowerHealth, "towerHealth", H::Tower, R::Unbounded, Rule::General, TowerHealth},
    {ItemEffect::Regeneration, "regeneration", H::Nowhere, R::Unbounded, Rule::General, nullptr},
    {ItemEffect::DefensePercent, "defensePercent", H::Tower, R::Unbounded, Rule::General,
     Float<kTower, &PlayerHealth::defensePercent>},
    {ItemEffect::AbsDefense, "absDefense", H::Tower, R::Unbounded, Rule::General,
     Float<kTower, &PlayerHealth::absDefense>},
    {ItemEffect::LifeSteal, "lifeSteal", H::Nowhere, R::Unbounded, Rule::General, nullptr},
    {ItemEffect::DeathDefy, "deathDefy", H::Tower, R::Percent, Rule::General,
     Float<kTower, &PlayerHealth::deathDefyChance>},
    {ItemEffect::ThornFence, "thornFence", H::Run, R::Unbounded, Rule::General, ThornFence},
    {ItemEffect::KnockbackChance, "knockbackChance", H::Run, R::Percent, Rule::General, KnockbackChance},
    {ItemEffect::KnockbackDistance, "knockbackDistance", H::Run, R::Unbounded, Rule::FromTwo,
     Float<kRun, &GameManager::knockbackDistance>},
    {ItemEffect::OrbSpin, "orbSpin", H::Run, R::Unbounded, Rule::FromTwo, OrbSpin},
    {ItemEffect::Orbs, "orbs", H::Nowhere, R::Unbounded, Rule::General, nullptr},
    {ItemEffect::ShockwaveReach, "shockwaveReach", H::Run, R::Unbounded, Rule::General, ShockwaveReach},
    {ItemEffect::ShockwaveInterval, "shockwaveInterval", H::Run, R::Interval, Rule::General,
     Float<kRun, &GameManager::shockwaveFrequency>},
    {ItemEffect::MineChance, "mineChance", H::Run, R::Percent, Rule::General, Float<kRun, &GameManager::mineChance>},
    {ItemEffect::CoinBonus, "coinBonus", H::Run, R::Unbounded, Rule::General, Float<kRun, &GameManager::coinBonus>},
    {ItemEffect::WaveBonus, "waveBonus", H::Run, R::Unbounded, Rule::General, Whole<kRun, &GameManager::waveBonus>},
    {ItemEffect::ThunderBonus, "thunderBonus", H::Run, R::Unbounded, Rule::General,
     Float<kRun, &GameManager::thunderBonus>},
    {ItemEffect::WaveThunderBonus, "waveThunderBonus", H::Run, R::Unbounded, Rule::General,
     Int<kRun, &GameManager::waveThunderBonus>},
    {ItemEffect::FreeAtkChance, "freeAtkChance", H::Run, R::Percent, Rule::General,
     Float<kRun, &GameManager::freeAtkChance>},
    {ItemEffect::FreeDefChance, "freeDefChance", H::Run, R::Percent, Rule::General,
     Float<kRun, &GameManager::freeDefChance>},
    {ItemEffect::FreeUtilChance, "freeUtilChance", H::Run, R::Percent, Rule::General,
     Float<kRun, &GameManager::freeUtilChance>},
    {ItemEffect::Interest, "interest", H::Run, R::Unbounded, Rule::General,
     Float<kRun, &GameManager::interestFactor>},
    {ItemEffect::FirstAidHeal, "firstAidHeal", H::Run, R::Percent, Rule::General,
     Float<kRun, &GameManager::firstaidFactor>},
    {ItemEffect::FirstAidChance, "firstAidChance", H::Run, R::Percent, Rule::General,
     Float<kRun, &GameManager::firstaidChance>},
};
static_assert(std::size(kEffects) == kItemEffectCount, "one row per kind");

// Row uses the kind's number as an index, so a row out of place would give one kind another's rule
// and writer. Checking at compile time stops such a build.
constexpr bool RowsInOrder() {
  for (int i = 0; i < kItemEffectCount; ++i) {
    if (static_cast<int>(kEffects[i].kind) != i) return false;
  }
  return true;
}
static_assert(RowsInOrder(), "the rows follow the order of ItemEffect");

// A number outside the enum falls back to the row of None, which has the general rule and no
// writer, so Apply does nothing for it.
const Entry& Row(ItemEffect e) {
  const int i = static_cast<int>(e);
  return kEffects[i >= 0 && i < kItemEffectCount ? i : 0];
}

}  // namespace

// The view points at a string literal in the table, so it stays valid for the whole run of the
// program.
std::string_view ItemEffectName(ItemEffect e) { return Row(e).name; }

// The match is exact, including case. The name "none" gives ItemEffect::None, while an unknown
// name gives no value, so a caller can tell the two apart.
std::optional<ItemEffect> ItemEffectNamed(std::string_view name) {
  for (const Entry& row : kEffects) {
    if (row.name == name) return row.kind;
  }
  return std::nullopt;
}

// Leaves camera and growth null. A caller that applies a purchase has to fill them in first, or
// the reach writers skip their animations. The gun and the tower also stay null when the run has
// no player.
EffectTargets EffectTargets::OfScene() {
  EffectTargets t;
  t.catalogue = UpgradeManager::instance.get();
  t.run = GameManager::instance.get();
  t.range = PlayerShootRadius::instance.get();
  if (t.run && t.run->player) {
    t.gun = t.run->player->GetComponent<PlayerShoot>();
    t.tower = t.run->player->GetComponent<PlayerHealth>();
  }
  return t;
}

namespace UpgradeEffects {

ValueRange RangeOf(ItemEffect e) { return Row(e).range; }
ValueRule RuleOf(ItemEffect e) { return Row(e).rule; }

double PlayValue(ItemEffect e, double initvalue, double increment, int level) {
  switch (RuleOf(e)) {
    case ValueRule::FireInterval: return 1.75 - 0.5 * increment * level;
    case ValueRule::FromTwo: return increment * level + 2;
    case ValueRule::General: break;
  }
  return initvalue + increment * level;
}

// Only the fire interval is shown by another formula: the same increment of 0.1 at level 5 reads 1
// + 1 = 2. Kinds that count from two show their own initvalue, which play ignores.
double ShownValue(ItemEffect e, double initvalue, double increment, int level) {
  if (RuleOf(e) == ValueRule::FireInterval) return 1 + 2 * increment * level;
  return initvalue + increment * level;
}

// The Context refers to the caller's targets and is gone when the writer returns, so a writer must
// not keep it.
void Apply(ItemEffect e, const EffectTargets& t, EffectMoment moment) {
  const Entry& row = Row(e);
  if (!row.write) return;
  row.write(Context{e, t.catalogue ? t.catalogue : UpgradeManager::instance.get(), t, moment});
}

// The rows are written in table order, and kinds marked Nowhere stay out unless that holder is
// asked for, when their null writers do nothing.
void ApplyAll(EffectHolder holder, const EffectTargets& t) {
  for (const Entry& row : kEffects) {
    if (row.holder == holder) Apply(row.kind, t, EffectMoment::SceneStart);
  }
}

// Each modifier works on the result of the one before, so order matters: 10 plus 5 then doubled is
// 30, but doubled first it is 25. Without a card manager v comes back unchanged.
float Modified(ItemEffect stat, float v) {
  if (CardManager* cards = CardManager::instance.get()) {
    cards->ForEachModifier(stat, [&](const CardModifier& m) { v = m.On(v); });
  }
  return v;
}

}  // namespace UpgradeEffects
}  // namespace th
