/*
 * Runs tweens from a pool of records addressed by slot. Start fills a slot and appends it to the
 * order list; Tick walks that list and Advance takes a record through its delay, CaptureStart,
 * repeated Apply and Finish. Release only empties a record, and Compact later drops it from the
 * list and makes the slot reusable, which keeps both stable while a tick runs. Getters, setters
 * and completions may call back into the runner, so records are marked, moved from or released in
 * a careful order around those calls.
 */
#include "platform/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Trig.h"
#include "platform/Widget.h"

namespace th {
namespace {

// Fixed steps of 0.02 add up to a hair less than the whole seconds they stand
// for; a tween due within this margin is due now, so "1 s" ends on step 50.
constexpr double kDueMargin = 1e-5;

// Handles name their runner by id, so a handle that outlives its scene finds nothing.
std::vector<TweenRunner*>& LiveRunners() {
  static std::vector<TweenRunner*> runners;
  return runners;
}
// Starts at 1 because 0 is the id held by a handle with no tween.
uint32_t g_nextRunnerId = 1;

// Exact at both ends, so a finished tween sits exactly on its target.
float LerpExact(float a, float b, float t) {
  if (t == 0.0f) return a;
  // The formula below can miss b through rounding: from 1e8 to 0.1 the difference rounds to -1e8
  // and the sum gives 0.
  if (t == 1.0f) return b;
  return a + (b - a) * t;
}
Vec3 LerpExact(Vec3 a, Vec3 b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return a + (b - a) * t;
}

// Spherical interpolation along the shorter arc; not clamped, so the Back
// curves overshoot a turn as they overshoot a move.
Quat SlerpExact(Quat a, Quat b, float t) {
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  float d = Dot(a, b);
  // A quaternion and its negative are the same rotation, and a negative dot product means the long
  // way round, so one end is flipped.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
  // For nearly equal rotations the sine of the angle is close to zero and dividing by it loses
  // precision. Plain linear weights are close enough there, and the result is normalised either
  // way.
  if (d > 0.9995f) {
    wa = 1.0f - t;
    wb = t;
  } else {
    float angle = Acos(std::min(d, 1.0f));
    float s = Sin(angle);
    wa = Sin((1.0f - t) * angle) / s;
    wb = Sin(t * angle) / s;
  }
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

// An axis other than 0 or 1 means z here, and in the Vec2 form an axis other than 0 means y.
float& AxisOf(Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float& AxisOf(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Shakes draw their directions from the tween's serial, not from a random
// source: the same run of the game shakes the same way on replay.
float Hash01(uint32_t seed, uint32_t index, uint32_t channel) {
  // Seed and index fill the two halves of one 64-bit number; the channel adds a separate offset,
  // so one pair can give several unrelated values.
  uint64_t z = ((static_cast<uint64_t>(seed) << 32) | index) * 0x9E3779B97F4A7C15ull +
               (channel + 1) * 0xD1B54A32D192ED03ull;
  z ^= z >> 30;
  z *= 0xBF58476D1CE4E5B9ull;
  z ^= z >> 27;
  z *= 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result runs from 0 to 16777215/16777216 and does
  // not reach 1.
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

// An even height z with an even angle around it spreads directions evenly over the sphere. This
// uses channels 0 and 1, leaving 2 for the turn in ShakePoint.
Vec3 UnitVector(uint32_t seed, uint32_t index) {
  float z = Hash01(seed, index, 0) * 2.0f - 1.0f;
  float phi = Hash01(seed, index, 1) * 2.0f * kPi;
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  float sine, cosine;
  SinCos(phi, &sine, &cosine);
  return {r * cosine, r * sine, z};
}

// Corner k of a shake's path (0 and the last are the start itself): legs swing
// to alternate sides of one line, each turned off it by up to `randomness`.
Vec3 ShakePoint(const TweenRecord& r, int k) {
  if (k <= 0 || k >= r.segments) return {};
  // Index 0 is kept for the line shared by all corners; the corners themselves draw with k, which
  // is at least 1 here.
  Vec3 base = UnitVector(r.serial, 0);
  Vec3 dir = (k % 2 == 1) ? base : -base;
  float turn = (Hash01(r.serial, static_cast<uint32_t>(k), 2) * 2.0f - 1.0f) * r.randomness;
  if (turn != 0.0f) {
    // The axis is perpendicular to the base line, so the corner tilts by the full turn. A random
    // vector nearly parallel to the base gives a cross product near zero, hence the two fallbacks:
    // the base cannot be parallel to both.
    Vec3 axis = Cross(base, UnitVector(r.serial, static_cast<uint32_t>(k)));
    if (axis.SqrLength() < 1e-6f) axis = Cross(base, Vec3::Right());
    if (axis.SqrLength() < 1e-6f) axis = Cross(base, Vec3::Up());
    dir = Quat::AngleAxis(turn, axis) * dir;
  }
  // With 10 segments, corner 1 keeps 0.9 of the strength and corner 9 keeps 0.1.
  float amplitude = r.fadeOut ? static_cast<float>(r.segments - k) / static_cast<float>(r.segments) : 1.0f;
  return Scale(dir, r.strength) * amplitude;
}

Vec3 ShakeOffset(TweenRecord& r, float progress) {
  if (progress <= 0.0f || progress >= 1.0f) return {};
  float x = progress * static_cast<float>(r.segments);
  // Progress 0.25 over 10 segments gives x = 2.5: leg 2, halfway from corner 2 to corner 3. The
  // cap covers a progress just under 1 whose product rounds up to the segment count.
  int k = std::min(static_cast<int>(x), r.segments - 1);
  float s = x - static_cast<float>(k);
  s = s * s * (3.0f - 2.0f * s);
  // The two corners are kept in the record and worked out again only when the leg changes.
  if (k != r.shakeLeg) {
    r.shakeLeg = k;
    r.shakeLegFrom = ShakePoint(r, k);
    r.shakeLegTo = ShakePoint(r, k + 1);
  }
  return Lerp(r.shakeLegFrom, r.shakeLegTo, s);
}

// A punch springs out along its vector and swings back and forth around the
// start, dying away to nothing at the end.
Vec3 PunchOffset(const TweenRecord& r, float progress) {
  if (progress <= 0.0f || progress >= 1.0f) return {};
  // With 2 waves, progress 0.125 is the first peak, at 0.875 of the strength. The first backward
  // peak, at 0.375, reaches 0.625 of it times the elasticity, so elasticity 0 removes the backward
  // swings.
  float s = Sin(2.0f * kPi * r.waves * progress);
  if (s < 0) s *= r.elasticity;
  return r.strength * (s * (1.0f - progress));
}

}  // namespace

TweenRunner::TweenRunner() : id_(g_nextRunnerId++) {
  order_.reserve(256);
  free_.reserve(256);
  released_.reserve(256);
  LiveRunners().push_back(this);
}

TweenRunner::~TweenRunner() {
  auto& runners = LiveRunners();
  // Leaves the list before clearing, so a handle used while the captures are destroyed finds no
  // runner.
  runners.erase(std::remove(runners.begin(), runners.end(), this), runners.end());
  Clear();
}

TweenRunner* TweenRunner::FromId(uint32_t id) {
  if (id == 0) return nullptr;
  for (TweenRunner* r : LiveRunners()) {
    if (r->id_ == id) return r;
  }
  return nullptr;
}

TweenRecord* TweenRunner::Find(uint32_t slot, uint32_t serial) {
  // Serial 0 marks an empty slot. A record marked killed but not yet released already looks gone
  // to its handles.
  if (serial == 0 || slot >= pool_.size()) return nullptr;
  TweenRecord& r = pool_[slot];
  return r.serial == serial && !r.killed ? &r : nullptr;
}

Tween TweenRunner::Start(TweenRecord record) {
  // Tick walks the order list by index, so the list must not shrink under it. Slots released
  // during a tick are not reused before compaction either; a reused slot still listed at its old
  // place would be advanced twice.
  if (!ticking_ && !released_.empty()) Compact();
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
    pool_[slot] = std::move(record);
  } else {
    slot = static_cast<uint32_t>(pool_.size());
    // The pool is a deque, so growing it at the end leaves references to existing records valid.
    // Advance and Apply hold such references while a getter or setter may start another tween.
    pool_.push_back(std::move(record));
  }
  TweenRecord& r = pool_[slot];
  r.serial = nextSerial_++;
  // Skips 0 when the counter wraps, since that value means an empty slot.
  if (nextSerial_ == 0) nextSerial_ = 1;
  r.started = false;
  r.killed = false;
  r.elapsed = 0;
  order_.push_back(slot);
  ++live_;
  return Tween(id_, slot, r.serial);
}

void TweenRunner::Release(uint32_t slot) {
  TweenRecord& r = pool_[slot];
  if (r.serial == 0) return;
  // Clearing the record now would destroy the function that is still running. CaptureStart or
  // Apply sees the mark once the call returns and then releases the slot.
  if (slot == executing_) {  // its own getter or setter is running: end it afterwards
    r.killed = true;
    return;
  }
  // The slot stays in the order list with serial 0, which Tick skips, until Compact removes it.
  r.serial = 0;
  r.killed = false;
  r.target = {};
  r.onComplete = nullptr;
  r.get = nullptr;
  r.set = nullptr;
  --live_;
  released_.push_back(slot);
}

void TweenRunner::Compact() {
  size_t kept = 0;
  for (uint32_t slot : order_) {
    // Moves the surviving slots forward without reordering them, so tweens keep advancing in the
    // order they were started.
    if (pool_[slot].serial != 0) order_[kept++] = slot;
  }
  order_.resize(kept);
  free_.insert(free_.end(), released_.begin(), released_.end());
  released_.clear();
}

void TweenRunner::Tick(float dt, bool realTimeTick) {
  // A tick asked for from inside a callback is ignored.
  if (ticking_) return;
  if (!released_.empty()) Compact();
  ticking_ = true;
  // Tweens started by completions during this tick sit past `n` and wait for the next one.
  size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t slot = order_[i];
    const TweenRecord& r = pool_[slot];
    // Tweens on the other clock are passed over, as are those ended earlier in this same tick.
    if (r.serial == 0 || r.killed || r.realTime != realTimeTick) continue;
    Advance(slot, dt);
  }
  ticking_ = false;
  if (!released_.empty()) Compact();
}

void TweenRunner::Clear() {
  if (ticking_) {
    // The records stay in place because a caller further up may still hold a reference to one; the
    // running tick compacts when it finishes.
    for (uint32_t slot : order_) Release(slot);
    return;
  }
  // Captures are destroyed only after the runner is empty again.
  std::deque<TweenRecord> old;
  old.swap(pool_);
  order_.clear();
  free_.clear();
  released_.clear();
  // The serial counter is not reset, so an old handle does not match a new tween that lands in the
  // same slot.
  live_ = 0;
  old.clear();
}

int TweenRunner::Kill(EntityId target) {
  if (target.index == 0) return 0;
  int killed = 0;
  for (size_t i = 0; i < order_.size(); ++i) {
    uint32_t slot = order_[i];
    const TweenRecord& r = pool_[slot];
    if (r.serial == 0 || r.killed || r.target != target) continue;
    Release(slot);
    // A tween killed from its own getter or setter counts too, though its release comes a little
    // later.
    ++killed;
  }
  return killed;
}

bool TweenRunner::TargetAlive(const TweenRecord& r) const {
  Entity* e = Entity::Resolve(r.target);
  if (!e) return false;
  const GameObject* o =
      r.targetIsComponent ? static_cast<Component*>(e)->gameObject() : static_cast<GameObject*>(e);
  // For a component the object that owns it is checked, so destroying the object ends tweens on
  // its components as well.
  return o && !o->destroyed();
}

void TweenRunner::Advance(uint32_t slot, double dt) {
  TweenRecord& r = pool_[slot];
  if (!TargetAlive(r)) {
    Release(slot);
    return;
  }
  r.elapsed += dt;
  double local = r.elapsed - r.delay;
  if (local + kDueMargin < 0) return;  // still waiting
  // Within the margin the local time can still be slightly negative.
  local = std::max(local, 0.0);
  if (!r.started) {
    r.started = true;
    // The start value is read after the delay, so changes made to the target while waiting are
    // taken into account. A false result means the tween has been released and must not be touched
    // further.
    if (!CaptureStart(slot)) return;
  }
  double d = r.duration;
  // A duration of zero or less finishes here even with endless loops, which also keeps d from
  // being zero in the divisions below.
  if (d <= 0 || (r.loops > 0 && local + kDueMargin >= d * r.loops)) {
    Finish(slot);
    return;
  }
  // With d = 0.5 and local = 0.7, one play is complete and u is 0.4; a Yoyo tween is then on its
  // way back and applies 0.6. The margin can count a play slightly early, leaving a small negative
  // remainder that the clamp turns into 0.
  double plays = std::floor((local + kDueMargin) / d);
  float u = static_cast<float>(std::clamp((local - plays * d) / d, 0.0, 1.0));
  bool backwards = r.loopType == LoopType::Yoyo && std::fmod(plays, 2.0) == 1.0;
  Apply(slot, backwards ? 1.0f - u : u);
}

void TweenRunner::Finish(uint32_t slot) {
  TweenRecord& r = pool_[slot];
  // An even number of back-and-forth plays ends where it began.
  bool backAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0 && r.duration > 0;
  // If the setter killed the tween during this last step, it is already released and the
  // completion must not run.
  if (!Apply(slot, backAtStart ? 0.0f : 1.0f)) return;
  // Release clears the stored function, so it is moved out first. It runs last, when the handle is
  // already inactive and the callback can start or kill tweens freely.
  std::function<void()> done = std::move(r.onComplete);
  Release(slot);
  if (done) done();
}

// Records the start value and turns a relative target into an absolute one: from 3 with offset 2,
// the target becomes 5. Cases that return have dealt with that themselves or have no target value;
// those that break share the scalar line at the end.
bool TweenRunner::CaptureStart(uint32_t slot) {
  TweenRecord& r = pool_[slot];
  Entity* e = Entity::Resolve(r.target);
  // Null for component targets, so the object properties rely on the record not being flagged as a
  // component's.
  GameObject* o = r.targetIsComponent ? nullptr : static_cast<GameObject*>(e);
  bool rel = r.relative;
  switch (r.property) {
    case TweenProperty::Position:
    case TweenProperty::LocalPosition:
    case TweenProperty::Scale: {
      r.from = r.property == TweenProperty::Position        ? o->position()
               : r.property == TweenProperty::LocalPosition ? o->localPosition()
                                                             : o->localScale();
      if (rel) r.to = r.from + r.to;
      return true;
    }
    case TweenProperty::PositionAxis:
    case TweenProperty::ScaleAxis: {
      Vec3 v = r.property == TweenProperty::PositionAxis ? o->position() : o->localScale();
      // Single-axis values are kept in x whichever axis they belong to, so they share the scalar
      // path in Apply.
      r.from.x = AxisOf(v, r.axis);
      if (rel) r.to.x += r.from.x;
      return true;
    }
    case TweenProperty::Rotation:
    case TweenProperty::LocalRotation:
      r.fromRotation = r.property == TweenProperty::Rotation ? o->rotation() : o->localRotation();
      if (rel) r.toRotation = (r.fromRotation * r.toRotation).Normalized();
      return true;
    case TweenProperty::PunchScale:
    case TweenProperty::ShakeScale:
      r.from = o->localScale();
      return true;
    case TweenProperty::ShakePosition:
      r.from = o->localPosition();
      return true;
    case TweenProperty::TextAlpha:
      r.from.x = static_cast<Label*>(e)->color.a;
      break;
    case TweenProperty::ImageAlpha:
      r.from.x = static_cast<Image*>(e)->color.a;
      break;
    case TweenProperty::ImageFill:
      r.from.x = static_cast<Image*>(e)->fillAmount;
      break;
    case TweenProperty::AnchorPos: {
      Vec2 p = static_cast<Widget*>(e)->anchoredPosition;
      r.from = {p.x, p.y, 0};
      if (rel) r.to = r.from + r.to;
      return true;
    }
    case TweenProperty::AnchorPosAxis: {
      Vec2 p = static_cast<Widget*>(e)->anchoredPosition;
      r.from.x = AxisOf(p, r.axis);
      break;
    }
    case TweenProperty::FieldOfView:
      r.from.x = static_cast<Camera*>(e)->fieldOfView;
      break;
    case TweenProperty::Float:
      // Marks the slot as busy, so a getter that kills its own tween only flags it; the release
      // follows once the getter has returned.
      executing_ = slot;
      r.from.x = r.get();
      executing_ = kNone;
      if (r.killed) {
        Release(slot);
        return false;
      }
      break;
  }
  // The scalar properties.
  if (rel) r.to.x += r.from.x;
  return true;
}

// Writes the value for one progress to the target. False means the setter ended its own tween and
// the slot is released.
bool TweenRunner::Apply(uint32_t slot, float progress) {
  TweenRecord& r = pool_[slot];
  Entity* e = Entity::Resolve(r.target);
  GameObject* o = r.targetIsComponent ? nullptr : static_cast<GameObject*>(e);
  switch (r.property) {
    // Punches and shakes shape the progress themselves, so they are handled before the ease is
    // applied.
    case TweenProperty::PunchScale:
      o->SetLocalScale(r.from + PunchOffset(r, progress));
      return true;
    case TweenProperty::ShakeScale:
      o->SetLocalScale(r.from + ShakeOffset(r, progress));
      return true;
    case TweenProperty::ShakePosition:
      o->SetLocalPosition(r.from + ShakeOffset(r, progress));
      return true;
    default:
      break;
  }
  float t = ApplyEase(r.ease, progress);
  float value = LerpExact(r.from.x, r.to.x, t);
  switch (r.property) {
    case TweenProperty::Position:
      o->SetPosition(LerpExact(r.from, r.to, t));
      break;
    case TweenProperty::LocalPosition:
      o->SetLocalPosition(LerpExact(r.from, r.to, t));
      break;
    case TweenProperty::Scale:
      o->SetLocalScale(LerpExact(r.from, r.to, t));
      break;
    case TweenProperty::PositionAxis: {
      // The current position is read again on each step and one axis replaced, so other tweens or
      // code can move the remaining axes meanwhile.
      Vec3 p = o->position();
      AxisOf(p, r.axis) = value;
      o->SetPosition(p);
      break;
    }
    case TweenProperty::ScaleAxis: {
      Vec3 s = o->localScale();
      AxisOf(s, r.axis) = value;
      o->SetLocalScale(s);
      break;
    }
    case TweenProperty::Rotation:
      o->SetRotation(SlerpExact(r.fromRotation, r.toRotation, t));
      break;
    case TweenProperty::LocalRotation:
      o->SetLocalRotation(SlerpExact(r.fromRotation, r.toRotation, t));
      break;
    case TweenProperty::TextAlpha:
      static_cast<Label*>(e)->color.a = value;
      break;
    case TweenProperty::ImageAlpha:
      static_cast<Image*>(e)->color.a = value;
      break;
    case TweenProperty::ImageFill:
      static_cast<Image*>(e)->fillAmount = value;
      break;
    case TweenProperty::AnchorPos: {
      Vec3 p = LerpExact(r.from, r.to, t);
      static_cast<Widget*>(e)->anchoredPosition = {p.x, p.y};
      break;
    }
    case TweenProperty::AnchorPosAxis:
      AxisOf(static_cast<Widget*>(e)->anchoredPosition, r.axis) = value;
      break;
    case TweenProperty::FieldOfView:
      static_cast<Camera*>(e)->fieldOfView = value;
      break;
    case TweenProperty::Float:
      // Same guard as for the getter: a kill from inside the setter waits until it has returned.
      executing_ = slot;
      r.set(value);
      executing_ = kNone;
      if (r.killed) {
        Release(slot);
        return false;
      }
      break;
    case TweenProperty::PunchScale:
    case TweenProperty::ShakeScale:
    case TweenProperty::ShakePosition:
      break;
  }
  return true;
}

}  // namespace th
