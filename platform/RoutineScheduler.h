#pragma once
// Keeps the routines and delayed calls of one scene and resumes them on the
// clock each one waits on.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Entity.h"
#include "platform/Routine.h"

namespace th {

struct DelayedCallId {
  uint32_t index = 0;
  uint32_t serial = 0;
  explicit operator bool() const { return serial != 0; }
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  // The scheduler of the scene being stepped; awaitables register with it.
  static RoutineScheduler* Current();
  static void SetCurrent(RoutineScheduler* s);

  RoutineId Start(EntityId owner, Routine routine, double gameNow, double realNow);
  void Stop(RoutineId id);
  void StopAllOf(EntityId owner);
  bool IsRunning(RoutineId id) const;

  DelayedCallId Invoke(EntityId owner, double due, bool realClock, std::function<void()> fn);
  void Cancel(DelayedCallId id);
  void CancelAllOf(EntityId owner);

  // Called by the loop after a fixed step's updates and after a frame's updates.
  void SetClocks(double gameNow, double realNow) {
    gameNow_ = gameNow;
    realNow_ = realNow;
  }
  void AfterFixedStep(double gameNow);
  void AfterFrame(double realNow);
  void Clear();

  size_t RoutineCount() const { return liveRoutines_; }
  size_t DelayedCallCount() const { return liveCalls_; }

  // Used by the awaitables.
  void Suspend(uint32_t record, WaitClock clock, double seconds);

 private:
  struct RoutineRecord {
    Routine::Handle handle;
    EntityId owner;
    uint32_t serial = 0;  // 0 = free
    uint64_t order = 0;   // start order, ties resume in it
    WaitClock clock = WaitClock::None;
    double due = 0;
    bool running = false;
    bool cancelled = false;
  };
  struct CallRecord {
    std::function<void()> fn;
    EntityId owner;
    uint32_t serial = 0;
    uint64_t order = 0;
    bool realClock = false;
    double due = 0;
  };

  void Resume(uint32_t index);
  void Free(uint32_t index);
  // Records kept per owner's entity slot, so that a component destroyed without any routine or
  // delayed call (nearly every one in a battle) is let go without a look through all records.
  void Own(EntityId owner);
  void Disown(EntityId owner);
  bool MayOwn(EntityId owner) const;
  void CollectDue(WaitClock clock, double now, bool frame);
  void RunDueCalls(bool realClock, double now);

  std::vector<RoutineRecord> routines_;
  std::vector<uint32_t> freeRoutines_;
  std::vector<CallRecord> calls_;
  std::vector<uint32_t> freeCalls_;
  std::vector<uint32_t> scratch_;
  std::vector<uint32_t> ownedBySlot_;  // live records by owner slot index
  uint32_t nextSerial_ = 1;
  uint64_t nextOrder_ = 1;
  size_t liveRoutines_ = 0;
  size_t liveCalls_ = 0;
  double gameNow_ = 0;
  double realNow_ = 0;
  // Nothing waits on a clock, nor is a delayed call due on one, before these times (lower bounds,
  // lowered as waits and calls are added, worked out again by each look through the records), so
  // a step in which nothing is due skips the look.
  static constexpr size_t kClocks = 5;
  double waitsDueFrom_[kClocks] = {};
  double callsDueFrom_[2] = {};
  void WaitsDueAt(WaitClock clock, double due) {
    double& from = waitsDueFrom_[static_cast<size_t>(clock)];
    if (due < from) from = due;
  }
};

}  // namespace th
