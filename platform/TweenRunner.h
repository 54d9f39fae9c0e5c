#pragma once
// The tweens of one scene. Game-time tweens advance in the scene's fixed steps
// (0.02 game seconds each), real-time tweens in its frames (the frame's real
// seconds). Tweens live in a pool of records reused from one tween to the next,
// so a tick allocates nothing; they are stepped in the order they were started,
// so of two tweens on the same value the later one has the last word.
//
// A tween whose target is destroyed (or waiting to be destroyed) ends quietly:
// no completion, nothing touched. Completions run after the tween has left the
// pool, so they may start tweens, kill tweens or destroy objects; a tween
// started during a tick takes its first step in the next tick of its clock.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Ease.h"
#include "platform/Entity.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace th {

// What a tween drives. Object properties act on a GameObject, the others on the
// component named.
enum class TweenProperty : uint8_t {
  Position,        // world position
  PositionAxis,    // one axis of the world position
  LocalPosition,
  Rotation,        // world rotation
  LocalRotation,
  Scale,           // local scale
  ScaleAxis,       // one axis of the local scale
  PunchScale,      // local scale, springing around its start
  ShakeScale,      // local scale, shaken around its start
  ShakePosition,   // local position, shaken around its start
  TextAlpha,       // Label colour alpha
  ImageAlpha,      // Image colour alpha
  ImageFill,       // Image fill amount
  AnchorPos,       // Widget anchored position
  AnchorPosAxis,   // one axis of it
  FieldOfView,     // Camera field of view
  Float,           // any float through a getter and a setter
};

// One tween in the pool. Built by the functions of Tweens.h, then owned by the runner.
struct TweenRecord {
  uint32_t serial = 0;  // 0: a free slot; also the seed of shakes
  EntityId target;
  bool targetIsComponent = false;
  TweenProperty property = TweenProperty::Float;
  uint8_t axis = 0;  // for the one-axis properties: 0 x, 1 y, 2 z

  float duration = 0;
  float delay = 0;
  int loops = 1;  // plays in all; < 0 for ever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool realTime = false;
  bool relative = false;
  bool started = false;
  bool killed = false;  // ended while its own getter or setter was running
  double elapsed = 0;   // seconds on its clock since it was created, delay included

  // Start and target. Scalars use x; rotations use the quaternions.
  Vec3 from, to;
  Quat fromRotation, toRotation;

  // Punch and shake: the punch vector or the shake strength per axis.
  Vec3 strength;
  float waves = 1;       // punch: oscillations over one play
  int segments = 2;      // shake: legs of the shake over one play
  float elasticity = 1;  // punch: share of the swing past the start
  float randomness = 90; // shake: degrees a leg may turn off the straight back-and-forth line
  bool fadeOut = true;   // shake: the legs shrink towards the end
  // Shake: the corners of the leg it is on, worked out when it starts that leg.
  int shakeLeg = -1;
  Vec3 shakeLegFrom, shakeLegTo;

  std::function<void()> onComplete;
  std::function<float()> get;
  std::function<void(float)> set;
};

class TweenRunner {
 public:
  TweenRunner();
  ~TweenRunner();
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  // Takes a filled record into the pool and returns its handle.
  Tween Start(TweenRecord record);
  // Advances the tweens of one clock by dt seconds.
  void Tick(float dt, bool realTimeTick);
  // Ends every tween without completions (the scene is going away).
  void Clear();
  // Ends the tweens of this object or component without their completions;
  // returns how many there were.
  int Kill(EntityId target);

  // Tweens waiting or playing, and the pool slots ever used, for soak figures.
  size_t LiveCount() const { return live_; }
  size_t PoolSize() const { return pool_.size(); }

  // Used by Tween handles.
  static TweenRunner* FromId(uint32_t id);
  TweenRecord* Find(uint32_t slot, uint32_t serial);
  void Release(uint32_t slot);

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  bool TargetAlive(const TweenRecord& r) const;
  void Advance(uint32_t slot, double dt);
  bool CaptureStart(uint32_t slot);
  bool Apply(uint32_t slot, float progress);
  void Finish(uint32_t slot);
  void Compact();

  uint32_t id_;
  std::deque<TweenRecord> pool_;   // a deque: records stay put while callbacks add tweens
  std::vector<uint32_t> order_;    // slots in use, in start order
  std::vector<uint32_t> free_;     // slots ready for reuse
  std::vector<uint32_t> released_; // slots freed since the last compaction
  uint32_t nextSerial_ = 1;
  uint32_t executing_ = kNone;     // slot whose getter or setter is running
  size_t live_ = 0;
  bool ticking_ = false;
};

}  // namespace th
