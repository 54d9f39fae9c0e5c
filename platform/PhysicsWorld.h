#pragma once
// The scene's physics world. Every fixed step, after every component's own
// fixed step, it lets the rigid bodies fall and then reports new contacts: a
// pair of colliders that overlaps now, did not overlap in the previous step and
// has a trigger on at least one side is reported once, through OnTriggerEnter,
// to every component of both colliders' objects. The pair stays in contact while
// it overlaps; once it separates, or either collider is disabled, hidden or
// destroyed, a later overlap is a new entry.
//
// Finding the pairs is a sweep and prune along a world axis on which the colliders are spread out:
// sorted by where their bounds begin, each collider is tested only against those whose bounds it
// reaches along that axis, only where a trigger is involved, and only among the layers it may
// touch: the colliders the sweep is inside are kept in one list per layer, so a crowd of volumes
// that only look for the tower costs the crowd nothing. Across the sweep the world is cut into
// bands a few colliders wide, each swept on its own, so a collider meets only what is near it and
// the search stays linear in the number of colliders at a given crowding. The sweep keeps its axis
// until another is clearly more spread out, so its order carries over from step to step (a big
// crowd, whose colliders pass each other all the time, is put in order afresh by a radix sort); which
// pairs meet, and which of two shapes a test takes first (the one first along the most spread-out
// axis), never depend on it. The step reads what it needs of each collider once, in the order
// of the slots: a switched-off collider is passed over on a flag the collider keeps up to date,
// without a visit, and one whose object has not moved hands over the shape it kept. The last step's contacts are kept in a hash set, so a new contact is told from
// one that goes on without sorting them all; the new ones are told in the order of their
// colliders' serials, never in the order the sweep came across them. Its buffers live as long as
// the world, so a steady scene steps without allocating.
//
// A report may take a collider out of play (switch it off, hide its object or one above it, move
// it under a hidden parent, destroy its object, remove it): its contacts then end with the step.
// While the reports run, the world is told of every such change and puts the colliders it may
// concern in doubt; afterwards only the contacts of a collider in doubt are looked at again, and
// the rest carry over as they are, without a visit to the colliders' objects.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/Collider.h"
#include "platform/ContactSet.h"
#include "platform/Math.h"
#include "platform/RaycastHit.h"

namespace th {

class GameObject;
class Rigidbody;

class PhysicsWorld {
 public:
  static constexpr float kGravity = 9.81f;
  // Distance for a cast without limit.
  static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

  // Falling bodies stop where their object's position comes down to this height; none by default.
  std::optional<float> groundHeight;

  PhysicsWorld() = default;
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of `dt` game seconds: bodies move, then new contacts are reported.
  void FixedStep(float dt);

  // The nearest collider along the ray within maxDistance (kNoLimit for none),
  // among enabled colliders on shown objects that do not ignore casts, triggers
  // included unless told otherwise. A collider that already contains the ray's start is not hit.
  // `hit` may be nullptr when only the answer matters.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit* hit, bool includeTriggers = true) const;
  // The nearest collider crossing the line from `from` to `to`; distance is measured from `from`.
  bool Linecast(Vec3 from, Vec3 to, RaycastHit* hit, bool includeTriggers = true) const;

  // Figures for benchmarks and soak runs.
  size_t ColliderCount() const { return colliders_.size(); }
  size_t BodyCount() const { return bodies_.size(); }
  // Pairs in contact after the last step.
  size_t ContactCount() const { return previous_.size(); }

  // Membership, kept by the colliders and bodies themselves (creation step and destruction).
  void Add(Collider* collider);
  void Remove(Collider* collider);
  // A collider was switched on or off: it is kept among those the step looks at, or left out.
  void SwitchedOnOrOff(Collider* collider);
  void Add(Rigidbody* body);
  void Remove(Rigidbody* body);

  // Contacts are being reported: what can take a collider out of play is to be told to the world.
  bool reporting() const { return reporting_; }
  // Told by objects and their scene while contacts are being reported: whether the object's
  // colliders take part may have changed (it was destroyed), or also its descendants' (it was
  // shown, hidden or moved under another parent).
  void StandingMayChange(const GameObject& object, bool withDescendants);

 private:
  // A collider's bounds, its extent along the sweep axis first, kept together so
  // that the sweep rejects most candidates without touching the shapes.
  struct Proxy {
    float lo, hi;              // along the sweep axis (as gathered: along x)
    float lo1, hi1, lo2, hi2;  // along the other two (as gathered: y and z)
    uint32_t slot, serial;
    uint32_t shape;  // in this step's shapes
    bool trigger;
    uint32_t layer, mask;
    int firstBand, lastBand;   // the bands its extent across the sweep covers
  };
  // Two colliders in contact; A has the lower serial. The key (serial A, serial B)
  // orders contacts and survives the colliders themselves.
  struct Contact {
    uint64_t key;
    uint32_t slotA, slotB;
  };

  void MoveBodies(float dt);
  // Looks at the collider in `slot`; one that takes part is put among the proxies.
  bool Gather(uint32_t slot);
  void FindContacts();
  // The colliders whose extent the sweep is still inside, of one layer bit and one kind
  // (trigger or solid), with the union of their masks.
  struct ActiveList {
    std::vector<uint32_t> members;  // proxy indices
    uint32_t masks = 0;
  };
  // The sweep's bands across one axis: Of(v) = (v - lo) * scale, in `count` bands.
  struct Bands {
    int count = 1;
    double lo = 0, scale = 0;
    size_t chosenFor = 0;  // the number of proxies they were chosen for
    int Of(float v) const {
      double b = (static_cast<double>(v) - lo) * scale;
      if (!(b > 0)) return 0;
      return b >= count - 1 ? count - 1 : static_cast<int>(b);
    }
  };
  // Turns a gathered proxy's bounds, along x, y and z, to the sweep's axis and the two across it
  // (axes[0], [1], [2]).
  static void TurnBounds(Proxy& p, const int axes[3]);
  // Puts the gathered colliders of a big crowd in the sweep's order along axes[0], as proxies.
  void SortCrowdAlong(const int axes[3]);
  static constexpr size_t kRadixFrom = 512;  // colliders taking part
  void ChooseBands(Bands& chosen);
  void SweepAgainst(ActiveList& active, int layerBit, int band, const Proxy& p);
  void TestPair(const Proxy& a, const Proxy& b);
  void ReportEntries();
  void ForgetBrokenContacts();
  // The collider in `slot` if it is still the one with `serial`.
  Collider* Resolve(uint32_t slot, uint32_t serial) const;
  // Whether the collider in `slot` is still the one with `serial` and takes part, looked at once
  // per collider in a step's last pass over its contacts.
  bool StillTakesPart(uint32_t slot, uint32_t serial);
  bool TakesPart(uint32_t slot) const;
  // A report may have changed whether the collider in `slot` takes part, or which collider the
  // slot holds: its contacts are looked at again after the reports.
  void PutInDoubt(uint32_t slot);
  bool InDoubt(uint32_t slot) const { return inDoubtAt_[slot] == step_; }
#ifndef NDEBUG
  // Checks the contacts carried over against a look at every one of them.
  void CheckCarriedOver() const;
#endif
  static constexpr size_t kFetchAheadFrom = 1024;  // colliders
  void Prefetch(uint32_t slot) const;
  void PrefetchObject(uint32_t slot) const;
  static void Report(Collider* self, Collider* other);

  std::vector<Collider*> colliders_;
  // By slot beside them, so that the step reads them without visiting the colliders.
  std::vector<uint32_t> serials_;
  std::vector<uint8_t> switchedOn_;  // the collider's own enabled flag
  std::vector<const GameObject*> objects_;
  std::vector<Rigidbody*> bodies_;
  uint32_t nextSerial_ = 1;

  // Per-step buffers, reused.
  std::vector<ColliderShape> shapes_;  // of the colliders taking part, in the order of their slots
  std::vector<Proxy> proxies_;
  std::vector<Proxy> merged_;    // the sort's merge buffer
  // A gathered collider's start along the sweep as an unsigned number, sorted in its stead in a
  // big crowd.
  struct RadixEntry {
    uint32_t key, stub;
  };
  std::vector<RadixEntry> radix_, radixOut_;
  std::vector<uint32_t> order_;  // slots in the last step's sweep order
  int orderAxis_ = -1;           // the axis of that sweep
  int sweepAxis_ = -1;           // the axis the sweep runs along
  int firstAlong_ = 0;           // the axis that decides which of two shapes is tested first
  // By slot: the step the collider last took part and was gathered, the step it was last put
  // among the proxies, and its gathered proxy.
  std::vector<uint32_t> gathered_, takenAt_, stubOf_;
  std::vector<Proxy> stubs_;  // the proxies as they were gathered, in the order of the slots
  std::vector<uint32_t> verdictStep_;  // by slot: the step of the verdict beside it
  std::vector<uint8_t> verdict_;
  uint32_t step_ = 0;
  Bands bandsAcross_[3];            // by axis
  Bands* bands_ = &bandsAcross_[0];  // those of this step's sweep
  std::vector<float> extents_;       // across the sweep, for choosing the bands
  std::vector<ActiveList> active_;   // [(band * 2 + trigger?) * 32 + layer bit]
  std::vector<uint32_t> occupied_;   // [band * 2 + trigger?]: layer bits whose list has members
  std::vector<Contact> contacts_;   // this step, in the sweep's order
  ContactSet previous_;             // the keys of the step before
  std::vector<Contact> entries_;    // the new ones of this step, sorted by key
  bool reporting_ = false;          // they are being told
  // By slot (as the slots were when the contacts were found): the step in whose reports the slot
  // was put in doubt.
  std::vector<uint32_t> inDoubtAt_;
  bool anyInDoubt_ = false;         // in this step's reports
};

}  // namespace th
