#include "platform/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Rigidbody.h"

namespace th {
namespace {

float Axis(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

bool SpheresOverlap(const ColliderShape& a, const ColliderShape& b) {
  float r = a.radius + b.radius;
  return (a.center - b.center).SqrLength() <= r * r;
}

bool SphereBoxOverlap(const ColliderShape& s, const ColliderShape& b) {
  // Distance from the sphere's centre to the nearest point of the box.
  Vec3 d = s.center - b.center;
  float h[3] = {b.halfSize.x, b.halfSize.y, b.halfSize.z};
  float outside = 0;
  for (int i = 0; i < 3; ++i) {
    float p = Dot(d, b.axis[i]);
    float excess = std::fabs(p) - h[i];
    if (excess > 0) outside += excess * excess;
  }
  return outside <= s.radius * s.radius;
}

// Separating axis test of two oriented boxes: their 3 + 3 face axes and the 9
// cross products of their edges.
bool BoxesOverlap(const ColliderShape& a, const ColliderShape& b) {
  constexpr float kEpsilon = 1e-6f;  // keeps near-parallel edge axes from reporting a false gap
  float ea[3] = {a.halfSize.x, a.halfSize.y, a.halfSize.z};
  float eb[3] = {b.halfSize.x, b.halfSize.y, b.halfSize.z};
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot(a.axis[i], b.axis[j]);
      absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
    }
  }
  Vec3 d = b.center - a.center;
  float t[3] = {Dot(d, a.axis[0]), Dot(d, a.axis[1]), Dot(d, a.axis[2])};
  for (int i = 0; i < 3; ++i) {
    float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(dist) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(dist) > ra + rb) return false;
    }
  }
  return true;
}

bool ShapesOverlap(const ColliderShape& a, const ColliderShape& b) {
  using Kind = ColliderShape::Kind;
  if (a.kind == Kind::kSphere && b.kind == Kind::kSphere) return SpheresOverlap(a, b);
  if (a.kind == Kind::kSphere) return SphereBoxOverlap(a, b);
  if (b.kind == Kind::kSphere) return SphereBoxOverlap(b, a);
  return BoxesOverlap(a, b);
}

// Where a ray starting outside the shape first meets it, no further than maxDistance.
bool RaySphere(const Ray& ray, const ColliderShape& s, float maxDistance, float* distance, Vec3* normal) {
  Vec3 m = ray.origin - s.center;
  float c = m.SqrLength() - s.radius * s.radius;
  if (c <= 0) return false;  // starts inside
  float b = Dot(m, ray.direction);
  if (b > 0) return false;  // points away
  float disc = b * b - c;
  if (disc < 0) return false;
  float t = -b - std::sqrt(disc);
  if (t > maxDistance) return false;
  *distance = t;
  *normal = (ray.GetPoint(t) - s.center).Normalized();
  return true;
}

bool RayBox(const Ray& ray, const ColliderShape& b, float maxDistance, float* distance, Vec3* normal) {
  Vec3 m = ray.origin - b.center;
  float h[3] = {b.halfSize.x, b.halfSize.y, b.halfSize.z};
  float o[3], d[3];
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    o[i] = Dot(m, b.axis[i]);
    d[i] = Dot(ray.direction, b.axis[i]);
    if (std::fabs(o[i]) > h[i]) inside = false;
  }
  if (inside) return false;
  float tMin = 0, tMax = maxDistance;
  int faceAxis = -1;
  float faceSign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (std::fabs(o[i]) > h[i]) return false;  // parallel to this slab and outside it
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tMin) {
      tMin = t1;
      faceAxis = i;
      faceSign = d[i] > 0 ? -1.0f : 1.0f;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  if (faceAxis < 0) return false;
  *distance = tMin;
  *normal = b.axis[faceAxis] * faceSign;
  return true;
}

}  // namespace

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : colliders_) c->world_ = nullptr;
  for (Rigidbody* b : bodies_) b->world_ = nullptr;
}

void PhysicsWorld::Add(Collider* collider) {
  collider->world_ = this;
  collider->slot_ = static_cast<uint32_t>(colliders_.size());
  collider->serial_ = nextSerial_++;
  colliders_.push_back(collider);
  serials_.push_back(collider->serial_);
  switchedOn_.push_back(collider->enabled());
  objects_.push_back(collider->gameObject());
  if (reporting_) PutInDoubt(collider->slot_);
}

void PhysicsWorld::SwitchedOnOrOff(Collider* collider) {
  uint32_t slot = collider->slot_;
  if (slot < colliders_.size() && colliders_[slot] == collider) {
    switchedOn_[slot] = collider->enabled();
    if (reporting_) PutInDoubt(slot);
  }
}

void PhysicsWorld::Remove(Collider* collider) {
  uint32_t slot = collider->slot_;
  if (slot < colliders_.size() && colliders_[slot] == collider) {
    // The last collider moves into the slot: the contacts found under either slot are in doubt.
    if (reporting_) {
      PutInDoubt(slot);
      PutInDoubt(static_cast<uint32_t>(colliders_.size() - 1));
    }
    colliders_[slot] = colliders_.back();
    colliders_[slot]->slot_ = slot;
    colliders_.pop_back();
    serials_[slot] = serials_.back();
    serials_.pop_back();
    switchedOn_[slot] = switchedOn_.back();
    switchedOn_.pop_back();
    objects_[slot] = objects_.back();
    objects_.pop_back();
  }
  collider->world_ = nullptr;
}

void PhysicsWorld::Add(Rigidbody* body) {
  body->world_ = this;
  body->slot_ = static_cast<uint32_t>(bodies_.size());
  bodies_.push_back(body);
}

void PhysicsWorld::Remove(Rigidbody* body) {
  uint32_t slot = body->slot_;
  if (slot < bodies_.size() && bodies_[slot] == body) {
    bodies_[slot] = bodies_.back();
    bodies_[slot]->slot_ = slot;
    bodies_.pop_back();
  }
  body->world_ = nullptr;
}

Collider* PhysicsWorld::Resolve(uint32_t slot, uint32_t serial) const {
  return slot < serials_.size() && serials_[slot] == serial ? colliders_[slot] : nullptr;
}

void PhysicsWorld::StandingMayChange(const GameObject& object, bool withDescendants) {
  // Rare (a report that destroys, hides or moves something), so the object's components are
  // simply looked through for colliders.
  for (const auto& component : object.components()) {
    const Collider* collider = component->AsCollider();
    if (collider && collider->world_ == this) PutInDoubt(collider->slot_);
  }
  if (!withDescendants) return;
  for (const GameObject* child : object.children()) StandingMayChange(*child, true);
}

void PhysicsWorld::PutInDoubt(uint32_t slot) {
  // Slots past those of the step's contacts hold newcomers, which are in none of them.
  if (slot >= inDoubtAt_.size()) return;
  inDoubtAt_[slot] = step_;
  anyInDoubt_ = true;
}

bool PhysicsWorld::TakesPart(uint32_t slot) const {
  // As the collider's participates(), from what is kept beside it.
  const GameObject* o = objects_[slot];
  return switchedOn_[slot] && o && !o->destroyed() && o->activeInHierarchy();
}

void PhysicsWorld::Prefetch(uint32_t slot) const {
  // The colliders and their objects lie all over memory: in a world too big for the cache they are
  // asked for a few ahead, so that the step does not wait for each in turn.
  const char* c = reinterpret_cast<const char*>(colliders_[slot]);
  __builtin_prefetch(c);
  __builtin_prefetch(c + 64);
  PrefetchObject(slot);
}

void PhysicsWorld::PrefetchObject(uint32_t slot) const {
  const char* o = reinterpret_cast<const char*>(objects_[slot]);
  for (size_t offset = 0; offset < sizeof(GameObject); offset += 64) __builtin_prefetch(o + offset);
}

bool PhysicsWorld::StillTakesPart(uint32_t slot, uint32_t serial) {
  if (slot >= serials_.size() || serials_[slot] != serial) return false;
  if (verdictStep_[slot] != step_) {
    verdictStep_[slot] = step_;
    verdict_[slot] = TakesPart(slot);
  }
  return verdict_[slot];
}

void PhysicsWorld::FixedStep(float dt) {
  MoveBodies(dt);
  FindContacts();
  ReportEntries();
  ForgetBrokenContacts();
}

void PhysicsWorld::MoveBodies(float dt) {
  for (Rigidbody* b : bodies_) {
    if (!b->simulated()) continue;
    GameObject* o = b->gameObject();
    if (b->useGravity) b->velocity.y -= kGravity * dt;
    Vec3 p = o->position() + b->velocity * dt;
    if (groundHeight && p.y < *groundHeight) {
      // Landed: a falling piece lies where it came down.
      p.y = *groundHeight;
      b->velocity = {};
      b->angularVelocity = {};
    }
    o->SetPosition(p);
    if (!b->freezeRotation && b->angularVelocity.SqrLength() > 0) {
      float degrees = b->angularVelocity.Length() * dt;
      o->SetRotation(Quat::AngleAxis(degrees, b->angularVelocity) * o->rotation());
    }
  }
}

bool PhysicsWorld::Gather(uint32_t slot) {
  // A collider taking part has its shape written next in this step's list and a proxy that
  // points to it.
  if (!TakesPart(slot)) return false;
  const Collider* c = colliders_[slot];
  uint32_t index = static_cast<uint32_t>(stubs_.size());
  ColliderShape& s = shapes_[index];
  s = c->WorldShape();
  // An object moved to a non-number touches nothing (and must not upset the sort).
  if (!(s.boundsMin.x <= s.boundsMax.x && s.boundsMin.y <= s.boundsMax.y && s.boundsMin.z <= s.boundsMax.z)) {
    return false;
  }
  gathered_[slot] = step_;
  stubOf_[slot] = index;
  // Its bounds along x, y and z while the shape is at hand; turned to the sweep's axes once they are
  // chosen.
  stubs_.push_back({s.boundsMin.x, s.boundsMax.x, s.boundsMin.y, s.boundsMax.y, s.boundsMin.z, s.boundsMax.z, slot,
                    serials_[slot], index, c->isTrigger, c->layer, c->collidesWith, 0, 0});
  return true;
}

namespace {

// Sorts `v` by where its members begin along the sweep, ties by slot: one order, however it is
// reached. The first `returning` are in the last step's order: an insertion sort finishes such a
// nearly sorted list in about one pass, and a list far from sorted (the first step, a new sweep
// axis) is sorted afresh once the moves pass a budget. The newcomers after them are put in their
// places one by one when they are a shot or two, else sorted apart and merged in.
template <class T>
void SortAlongSweep(std::vector<T>& v, size_t returning, std::vector<T>& merged) {
  auto before = [](const T& a, const T& b) { return a.lo < b.lo || (a.lo == b.lo && a.slot < b.slot); };
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(returning);
  size_t budget = 8 * returning + 64, moves = 0;
  for (size_t i = 1; i < returning; ++i) {
    if (!before(v[i], v[i - 1])) continue;
    T p = v[i];
    size_t j = i;
    for (; j > 0 && before(p, v[j - 1]) && moves <= budget; --j, ++moves) v[j] = v[j - 1];
    v[j] = p;
    if (moves > budget) {
      std::sort(v.begin(), mid, before);
      break;
    }
  }
  if (mid == v.end()) return;
  constexpr size_t kFewNewcomers = 8;
  if (static_cast<size_t>(v.end() - mid) <= kFewNewcomers) {
    for (auto it = mid; it != v.end(); ++it) {
      T p = *it;
      auto at = std::upper_bound(v.begin(), it, p, before);
      std::move_backward(at, it, it + 1);
      *at = p;
    }
    return;
  }
  std::sort(mid, v.end(), before);
  merged.resize(v.size());
  std::merge(v.begin(), mid, mid, v.end(), merged.begin(), before);
  v.swap(merged);
}

}  // namespace

void PhysicsWorld::FindContacts() {
  // The shapes of everything taking part, and how spread out they are along each axis, in the
  // order of the slots (the colliders were mostly made one after another, so they are read in
  // the order they lie in memory). A collider that is switched off is passed over on its flag,
  // without a visit to the collider itself.
  size_t count = colliders_.size();
  if (shapes_.size() < count) shapes_.resize(count);
  if (gathered_.size() < count) {
    gathered_.resize(count, 0);
    takenAt_.resize(count, 0);
    stubOf_.resize(count, 0);
  }
  if (inDoubtAt_.size() < count) inDoubtAt_.resize(count, 0);
  ++step_;
  stubs_.clear();
  constexpr uint32_t kAhead = 6;
  bool fetchAhead = count >= kFetchAheadFrom;
  double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
  for (uint32_t slot = 0; slot < count; ++slot) {
    if (fetchAhead && slot + kAhead < count && switchedOn_[slot + kAhead]) Prefetch(slot + kAhead);
    if (!Gather(slot)) continue;
    const ColliderShape& s = shapes_[stubs_.back().shape];
    Vec3 mid = (s.boundsMin + s.boundsMax) * 0.5f;
    float m[3] = {mid.x, mid.y, mid.z};
    for (int a = 0; a < 3; ++a) {
      sum[a] += m[a];
      sumSq[a] += static_cast<double>(m[a]) * m[a];
    }
  }
  size_t valid = stubs_.size();

  // Of two colliders whose shapes are tested, the one first along the most spread-out axis (ties
  // by slot) is the first one in the test.
  double spread[3];
  for (int a = 0; a < 3; ++a) spread[a] = sumSq[a] - sum[a] * sum[a] / std::max<size_t>(valid, 1);
  int widest = 0;
  for (int a = 1; a < 3; ++a) {
    if (spread[a] > spread[widest]) widest = a;
  }
  firstAlong_ = widest;
  // The sweep runs along that axis too, but stays on the one it has until another is clearly more
  // spread out: a crowd round the tower is as wide one way as the other, and a sweep that turned
  // between them would sort everything afresh each time. Which pairs meet does not depend on it.
  constexpr double kTurnAt = 1.25;
  if (sweepAxis_ < 0 || spread[widest] > kTurnAt * spread[sweepAxis_]) sweepAxis_ = widest;
  int axis = sweepAxis_;
  int axis1 = (axis + 1) % 3, axis2 = (axis + 2) % 3;
  if (spread[axis2] > spread[axis1]) std::swap(axis1, axis2);
  const int axes[3] = {axis, axis1, axis2};
  if (valid >= kRadixFrom) {
    // A big crowd jostles: each collider passes many others at every step, so the last step's
    // order is little help. Its colliders are put in order by a radix sort of where they begin.
    SortCrowdAlong(axes);
    orderAxis_ = -1;
  } else {
    // In the last step's sweep order first (it changes little from one step to the next, so
    // sorting it again costs little), then the colliders that have come since.
    proxies_.clear();
    auto take = [this](uint32_t slot) {
      if (gathered_[slot] != step_ || takenAt_[slot] == step_) return;
      takenAt_[slot] = step_;
      proxies_.push_back(stubs_[stubOf_[slot]]);
    };
    if (orderAxis_ == axis) {  // an order along another axis is no help: sorted afresh
      for (uint32_t slot : order_) {
        if (slot < count) take(slot);
      }
    }
    size_t returning = proxies_.size();
    for (const Proxy& p : stubs_) take(p.slot);
    for (Proxy& p : proxies_) TurnBounds(p, axes);
    SortAlongSweep(proxies_, returning, merged_);
    orderAxis_ = axis;
    order_.clear();
    for (const Proxy& p : proxies_) order_.push_back(p.slot);
  }
  // The bands only decide where a pair is tested, never whether: those across each axis are
  // chosen afresh when the crowd has grown or shrunk by an eighth since, not at every step.
  size_t crowd = proxies_.size();
  bands_ = &bandsAcross_[axis1];
  if (8 * std::max(crowd, bands_->chosenFor) > 9 * std::min(crowd, bands_->chosenFor)) {
    ChooseBands(*bands_);
    bands_->chosenFor = crowd;
  }

  // The sweep: a trigger is tested against every collider it reaches, a solid
  // collider only against triggers; two solids never make a contact. A collider
  // looks only into the lists of its own bands, and there only into those of the
  // layers in its mask whose members may touch its own layer.
  for (uint32_t& bits : occupied_) {
    for (; bits; bits &= bits - 1) {
      ActiveList& list = active_[static_cast<size_t>(&bits - occupied_.data()) * 32 + std::countr_zero(bits)];
      list.members.clear();
      list.masks = 0;
    }
  }
  occupied_.assign(static_cast<size_t>(bands_->count) * 2, 0);
  if (active_.size() < occupied_.size() * 32) active_.resize(occupied_.size() * 32);
  contacts_.clear();
  const Bands bands = *bands_;  // kept apart from the proxies it writes
  for (Proxy& p : proxies_) {
    p.firstBand = bands.Of(p.lo1);
    p.lastBand = bands.Of(p.hi1);
  }
  for (uint32_t i = 0; i < proxies_.size(); ++i) {
    const Proxy& p = proxies_[i];
    int first = p.firstBand, last = p.lastBand;
    for (int band = first; band <= last; ++band) {
      for (int kind = p.trigger ? 0 : 1; kind < 2; ++kind) {  // solids (0) only for a trigger; triggers (1) always
        size_t group = static_cast<size_t>(band) * 2 + kind;
        for (uint32_t bits = occupied_[group] & p.mask; bits; bits &= bits - 1) {
          int bit = std::countr_zero(bits);
          ActiveList& list = active_[group * 32 + bit];
          if (list.masks & p.layer) SweepAgainst(list, bit, band, p);
        }
      }
    }
    size_t kind = p.trigger ? 1 : 0;
    for (int band = first; band <= last; ++band) {
      size_t group = static_cast<size_t>(band) * 2 + kind;
      for (uint32_t bits = p.layer; bits; bits &= bits - 1) {
        ActiveList& list = active_[group * 32 + std::countr_zero(bits)];
        list.members.push_back(i);
        list.masks |= p.mask;
      }
      occupied_[group] |= p.layer;
    }
  }
}

// The place of a number in an unsigned order: a negative number's bits turned over, a positive
// one's sign bit set. -0 goes where 0 does, so that the two tie and the slot decides.
static uint32_t OrderBits(float v) {
  if (v == 0) v = 0;
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);  // the WebAssembly toolchain's library has no std::bit_cast
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

void PhysicsWorld::TurnBounds(Proxy& p, const int axes[3]) {
  const float lo[3] = {p.lo, p.lo1, p.lo2}, hi[3] = {p.hi, p.hi1, p.hi2};
  p.lo = lo[axes[0]];
  p.hi = hi[axes[0]];
  p.lo1 = lo[axes[1]];
  p.hi1 = hi[axes[1]];
  p.lo2 = lo[axes[2]];
  p.hi2 = hi[axes[2]];
}

void PhysicsWorld::SortCrowdAlong(const int axes[3]) {
  // Four stable passes of 8 bits (their counts are few enough to clear at every step) over the
  // gathered colliders, which come in the order of their slots: equal starts stay in slot order,
  // the same order the sweep's comparison gives.
  constexpr int kBits = 8, kDigits = 1 << kBits, kPasses = 32 / kBits;
  size_t n = stubs_.size();
  radix_.resize(n);
  radixOut_.resize(n);
  uint32_t counts[kPasses][kDigits] = {};
  for (uint32_t i = 0; i < n; ++i) {
    const Proxy& stub = stubs_[i];
    uint32_t key = OrderBits(axes[0] == 0 ? stub.lo : (axes[0] == 1 ? stub.lo1 : stub.lo2));
    radix_[i] = {key, i};
    for (int pass = 0; pass < kPasses; ++pass) ++counts[pass][(key >> (pass * kBits)) & (kDigits - 1)];
  }
  for (int pass = 0; pass < kPasses; ++pass) {
    int shift = pass * kBits;
    uint32_t* count = counts[pass];
    // A pass whose digit is the same for every collider leaves the order as it is.
    if (count[(radix_[0].key >> shift) & (kDigits - 1)] == n) continue;
    uint32_t at = 0;
    for (int d = 0; d < kDigits; ++d) {
      uint32_t c = count[d];
      count[d] = at;
      at += c;
    }
    for (const RadixEntry& e : radix_) radixOut_[count[(e.key >> shift) & (kDigits - 1)]++] = e;
    radix_.swap(radixOut_);
  }
  proxies_.clear();
  for (const RadixEntry& e : radix_) {
    proxies_.push_back(stubs_[e.stub]);
    TurnBounds(proxies_.back(), axes);
  }
#ifndef NDEBUG
  for (size_t i = 1; i < proxies_.size(); ++i) {
    const Proxy& a = proxies_[i - 1];
    const Proxy& b = proxies_[i];
    assert(a.lo < b.lo || (a.lo == b.lo && a.slot < b.slot));
  }
#endif
}

void PhysicsWorld::ChooseBands(Bands& chosen) {
  // Bands a few typical colliders wide: a collider then meets in its band only what is near it
  // across the sweep, instead of everything in a strip across the whole world. A large one (a
  // gun's range) sits in every band it covers. Few colliders, or bounds too far out to divide,
  // keep one band.
  constexpr size_t kBandedFrom = 64;
  constexpr double kTypicalPerBand = 4;
  constexpr int kMostBands = 64;
  chosen.count = 1;
  chosen.lo = 0;
  chosen.scale = 0;
  if (proxies_.size() < kBandedFrom) return;
  extents_.clear();
  float lo = proxies_[0].lo1, hi = proxies_[0].hi1;
  for (const Proxy& p : proxies_) {
    extents_.push_back(p.hi1 - p.lo1);
    lo = std::min(lo, p.lo1);
    hi = std::max(hi, p.hi1);
  }
  std::nth_element(extents_.begin(), extents_.begin() + extents_.size() / 2, extents_.end());
  double typical = extents_[extents_.size() / 2];
  double range = static_cast<double>(hi) - lo;
  if (!(typical > 0) || !(range > 0) || !(range < 1e30)) return;
  double bands = std::min<double>(kMostBands, std::floor(range / (kTypicalPerBand * typical)));
  if (bands < 2) return;
  chosen.count = static_cast<int>(bands);
  chosen.lo = lo;
  chosen.scale = bands / range;
}


void PhysicsWorld::SweepAgainst(ActiveList& active, int layerBit, int band, const Proxy& p) {
  std::vector<uint32_t>& members = active.members;
  for (size_t k = 0; k < members.size();) {
    const Proxy& q = proxies_[members[k]];
    if (q.hi < p.lo) {  // the sweep has passed it for good
      members[k] = members.back();
      members.pop_back();
      continue;
    }
    // A collider on several layers or in several bands sits in several lists; the pair is tested
    // from one of them: the list of the lowest layer they share, in the band where their overlap
    // across the sweep begins.
    // (The band of the greater start is the greater of their first bands.)
    if (std::countr_zero(q.layer & p.mask) == layerBit && std::max(p.firstBand, q.firstBand) == band) TestPair(q, p);
    ++k;
  }
}

void PhysicsWorld::TestPair(const Proxy& p, const Proxy& q) {
  if (!(p.layer & q.mask) || !(q.layer & p.mask)) return;  // layers that never touch
  // The sweep has seen their extents meet along its own axis; the other two decide the bounds.
  if (p.lo1 > q.hi1 || q.lo1 > p.hi1 || p.lo2 > q.hi2 || q.lo2 > p.hi2) return;
  // The sweep has `p` first; along the axis that decides, it may come second.
  const ColliderShape& first = shapes_[p.shape];
  const ColliderShape& second = shapes_[q.shape];
  bool inOrder = true;
  if (sweepAxis_ != firstAlong_) {
    float firstAt = Axis(first.boundsMin, firstAlong_), secondAt = Axis(second.boundsMin, firstAlong_);
    inOrder = firstAt < secondAt || (firstAt == secondAt && p.slot < q.slot);
  }
  const ColliderShape* a = inOrder ? &first : &second;
  const ColliderShape* b = inOrder ? &second : &first;
  if (!ShapesOverlap(*a, *b)) return;
  uint32_t slotA = p.slot, slotB = q.slot;
  uint32_t serialA = p.serial, serialB = q.serial;
  if (serialA > serialB) {
    std::swap(serialA, serialB);
    std::swap(slotA, slotB);
  }
  contacts_.push_back({(static_cast<uint64_t>(serialA) << 32) | serialB, slotA, slotB});
}

void PhysicsWorld::ReportEntries() {
  // New contacts: not among the previous step's, told in the order of their keys, so the order
  // never depends on how the sweep came across them.
  entries_.clear();
  for (const Contact& c : contacts_) {
    if (!previous_.Contains(c.key)) entries_.push_back(c);
  }
  std::sort(entries_.begin(), entries_.end(), [](const Contact& a, const Contact& b) { return a.key < b.key; });
  // A report may destroy objects (deferred), hide them, disable colliders or
  // create new ones: a contact whose collider an earlier report took out is not
  // reported at all, and one that has begun is told to both sides.
  anyInDoubt_ = false;
  reporting_ = true;
  for (const Contact& c : entries_) {
    uint32_t serialA = static_cast<uint32_t>(c.key >> 32);
    uint32_t serialB = static_cast<uint32_t>(c.key);
    Collider* a = Resolve(c.slotA, serialA);
    Collider* b = Resolve(c.slotB, serialB);
    if (!a || !b || !a->participates() || !b->participates()) continue;
    Report(a, b);
    a = Resolve(c.slotA, serialA);
    b = Resolve(c.slotB, serialB);
    if (a && b) Report(b, a);
  }
  reporting_ = false;
}

void PhysicsWorld::Report(Collider* self, Collider* other) {
  // Every component of the collider's own object; one added by a report waits for the next contact.
  const auto& components = self->gameObject()->components();
  size_t n = components.size();
  for (size_t k = 0; k < n && k < components.size(); ++k) components[k]->OnTriggerEnter(other);
}

void PhysicsWorld::ForgetBrokenContacts() {
  // The contacts the next step goes on from. One whose collider a report disabled, hid or
  // destroyed has ended, so the pair enters afresh if it overlaps again once the collider is back.
  // Only the contacts of colliders the reports may have taken out are looked at again: the others
  // were found among the colliders taking part, and nothing has changed them since.
  previous_.Clear(contacts_.size());
  if (!anyInDoubt_) {
    for (const Contact& c : contacts_) previous_.InsertInRoom(c.key);
  } else {
    // A collider is in many contacts (the gun's range with every enemy in reach): each is looked at once.
    if (verdictStep_.size() < colliders_.size()) {
      verdictStep_.resize(colliders_.size(), 0);
      verdict_.resize(colliders_.size(), 0);
    }
    for (const Contact& c : contacts_) {
      bool inDoubt = InDoubt(c.slotA) || InDoubt(c.slotB);
      if (inDoubt && !(StillTakesPart(c.slotA, static_cast<uint32_t>(c.key >> 32)) &&
                       StillTakesPart(c.slotB, static_cast<uint32_t>(c.key)))) {
        continue;
      }
      previous_.InsertInRoom(c.key);
    }
  }
#ifndef NDEBUG
  CheckCarriedOver();
#endif
}

#ifndef NDEBUG
void PhysicsWorld::CheckCarriedOver() const {
  auto stillTakesPart = [this](uint32_t slot, uint32_t serial) {
    return slot < serials_.size() && serials_[slot] == serial && TakesPart(slot);
  };
  size_t goingOn = 0;
  for (const Contact& c : contacts_) {
    bool goesOn = stillTakesPart(c.slotA, static_cast<uint32_t>(c.key >> 32)) &&
                  stillTakesPart(c.slotB, static_cast<uint32_t>(c.key));
    assert(previous_.Contains(c.key) == goesOn && "a report took a collider out of play without telling the world");
    goingOn += goesOn ? 1 : 0;
  }
  assert(previous_.size() == goingOn && "a contact was carried over twice");
  (void)goingOn;
}
#endif

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit* hit, bool includeTriggers) const {
  Ray r{ray.origin, ray.direction.Normalized()};
  if (r.direction.SqrLength() == 0 || !(maxDistance >= 0)) return false;
  Collider* nearest = nullptr;
  float nearestDistance = maxDistance;
  Vec3 nearestNormal;
  for (Collider* c : colliders_) {
    if ((!includeTriggers && c->isTrigger) || c->ignoreRaycast || !c->participates()) continue;
    ColliderShape s = c->WorldShape();
    float distance;
    Vec3 normal;
    bool hitShape = s.kind == ColliderShape::Kind::kSphere ? RaySphere(r, s, nearestDistance, &distance, &normal)
                                                            : RayBox(r, s, nearestDistance, &distance, &normal);
    // Strictly nearer only, so that of two equally near colliders the earlier one wins.
    if (hitShape && (!nearest || distance < nearestDistance)) {
      nearest = c;
      nearestDistance = distance;
      nearestNormal = normal;
    }
  }
  if (!nearest) return false;
  if (hit) {
    hit->collider = nearest;
    hit->distance = nearestDistance;
    hit->point = r.GetPoint(nearestDistance);
    hit->normal = nearestNormal;
  }
  return true;
}

bool PhysicsWorld::Linecast(Vec3 from, Vec3 to, RaycastHit* hit, bool includeTriggers) const {
  Vec3 d = to - from;
  float length = d.Length();
  if (length <= 0) return false;
  return Raycast(Ray{from, d / length}, length, hit, includeTriggers);
}

}  // namespace th
