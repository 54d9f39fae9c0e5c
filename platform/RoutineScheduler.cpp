/*
 * Runs coroutines and delayed callbacks for a scene, keeping both in record tables whose freed
 * slots are reused and told apart by serial. Start resumes a routine at once; when it waits, the
 * awaitable finds the scheduler through g_current and calls Suspend, which notes the clock and due
 * time. AfterFixedStep serves game time and AfterFrame real time: both run the due callbacks
 * first, then collect the due waits and resume them. Callbacks and routines may start or stop
 * others midway, so due work is held as indices, not as references into the tables.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

namespace th {
namespace {

// The scheduler a waiting routine registers with. Start, AfterFixedStep and AfterFrame set it and
// then put the former one back, so a routine can start another, even on a different scheduler, and
// still wait on its own.
RoutineScheduler* g_current = nullptr;

// Free lists of routine frames by size class (64-byte steps up to 4 KiB).
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* g_freeFrames[kClasses] = {};

// Rounds up to whole steps: 1 to 64 bytes give 1, 65 gives 2. The highest class with a list is 63,
// so a frame over 4032 bytes goes straight to the heap.
std::size_t ClassOf(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c < kClasses && g_freeFrames[c]) {
    FreeFrame* f = g_freeFrames[c];
    g_freeFrames[c] = f->next;
    return f;
  }
  // Takes the whole class size, because the block may later serve a larger frame of the same
  // class: a 70-byte frame gets 128 bytes.
  if (c < kClasses) return ::operator new(c * kClassBytes);
  return ::operator new(size);
}

// The size must lead to the same class as in operator new. A listed block stays out of the heap
// for good; its first bytes become the link to the next free one.
void Routine::promise_type::operator delete(void* p, std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c < kClasses) {
    auto* f = static_cast<FreeFrame*>(p);
    f->next = g_freeFrames[c];
    g_freeFrames[c] = f;
    return;
  }
  ::operator delete(p);
}

// Ends the program, since an exception leaving resume() would skip the steps that clear running
// and restore g_current.
void Routine::promise_type::unhandled_exception() {
  std::fprintf(stderr, "fatal: exception escaped a timed routine\n");
  std::abort();
}

namespace {
void SuspendCurrent(Routine::Handle h, WaitClock clock, double seconds) {
  RoutineScheduler* s = RoutineScheduler::Current();
  if (!s) {
    std::fprintf(stderr, "fatal: a routine waited outside a scene\n");
    std::abort();
  }
  s->Suspend(h.promise().record, clock, seconds);
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const { SuspendCurrent(h, WaitClock::Game, seconds); }
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  SuspendCurrent(h, WaitClock::Real, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { SuspendCurrent(h, WaitClock::NextFrame, 0); }
void NextFixedStep::await_suspend(Routine::Handle h) const {
  SuspendCurrent(h, WaitClock::NextFixedStep, 0);
}

RoutineScheduler::RoutineScheduler() {
  routines_.resize(1);  // record 0 is never used
  calls_.resize(1);
  routines_.reserve(256);
  calls_.reserve(256);
  scratch_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
  Clear();
  if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::Current() { return g_current; }
void RoutineScheduler::SetCurrent(RoutineScheduler* s) { g_current = s; }

RoutineId RoutineScheduler::Start(EntityId owner, Routine routine, double gameNow, double realNow) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  // Set before the first Resume, because Suspend counts a wait from these: a start at game time 10
  // that waits 2 seconds is due at 12.
  gameNow_ = gameNow;
  realNow_ = realNow;
  uint32_t index;
  if (!freeRoutines_.empty()) {
    index = freeRoutines_.back();
    freeRoutines_.pop_back();
  } else {
    index = static_cast<uint32_t>(routines_.size());
    routines_.push_back({});
  }
  RoutineRecord& r = routines_[index];
  r.handle = h;
  r.owner = owner;
  Own(owner);
  r.serial = nextSerial_++;
  r.order = nextOrder_++;
  r.clock = WaitClock::None;
  r.cancelled = false;
  r.running = false;
  h.promise().record = index;
  ++liveRoutines_;
  // Copied out before Resume, which may move the record or free it. A routine that ends without
  // waiting returns an id that is already stale, and IsRunning says false for it.
  RoutineId id{index, r.serial};
  RoutineScheduler* previous = g_current;
  g_current = this;
  Resume(index);
  g_current = previous;
  return id;
}

void RoutineScheduler::Resume(uint32_t index) {
  routines_[index].running = true;
  routines_[index].clock = WaitClock::None;
  Routine::Handle h = routines_[index].handle;
  h.resume();
  // The record vector may have grown while the routine ran.
  RoutineRecord& r = routines_[index];
  r.running = false;
  // final_suspend keeps a finished frame alive, so done() can be asked here and Free can destroy
  // it. A routine stopped while running is also let go here, now that it is suspended.
  if (h.done() || r.cancelled) Free(index);
}

// Gives up the record before destroying the frame, because destructors of the routine's locals run
// in destroy() and may call back into the scheduler. By then the serial is 0 and a second Free of
// this record returns early.
void RoutineScheduler::Free(uint32_t index) {
  RoutineRecord& r = routines_[index];
  if (r.serial == 0) return;
  Routine::Handle h = r.handle;
  r.handle = {};
  r.serial = 0;
  r.clock = WaitClock::None;
  Disown(r.owner);
  r.owner = {};
  freeRoutines_.push_back(index);
  --liveRoutines_;
  if (h) h.destroy();
}

void RoutineScheduler::Suspend(uint32_t record, WaitClock clock, double seconds) {
  RoutineRecord& r = routines_[record];
  r.clock = clock;
  switch (clock) {
    case WaitClock::Game: r.due = gameNow_ + seconds; break;
    case WaitClock::Real: r.due = realNow_ + seconds; break;
    // A due time of 0 lies behind any running clock, so these waits count as due at the next look
    // and WaitsDueAt lowers the bound enough for that look to happen.
    default: r.due = 0; break;
  }
  WaitsDueAt(clock, r.due);
}

void RoutineScheduler::Stop(RoutineId id) {
  if (id.index == 0 || id.index >= routines_.size()) return;
  RoutineRecord& r = routines_[id.index];
  // A reused slot has a new serial, so an old id cannot stop the routine that now lives there.
  if (r.serial != id.serial) return;
  // Destroying a coroutine that is not suspended is undefined, so a routine that stops itself, or
  // is stopped by something it called, is only marked.
  if (r.running) {
    r.cancelled = true;  // freed when it next suspends
  } else {
    Free(id.index);
  }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return id.index != 0 && id.index < routines_.size() && routines_[id.index].serial == id.serial &&
         !routines_[id.index].cancelled;
}

// Counts routines and delayed calls together. Slot 0 is not counted, so StopAllOf and CancelAllOf
// do nothing for an owner with index 0.
void RoutineScheduler::Own(EntityId owner) {
  if (owner.index == 0) return;
  if (owner.index >= ownedBySlot_.size()) ownedBySlot_.resize(owner.index + 1, 0);
  ++ownedBySlot_[owner.index];
}

void RoutineScheduler::Disown(EntityId owner) {
  if (owner.index != 0 && owner.index < ownedBySlot_.size()) --ownedBySlot_[owner.index];
}

bool RoutineScheduler::MayOwn(EntityId owner) const {
  return owner.index < ownedBySlot_.size() && ownedBySlot_[owner.index] != 0;
}

void RoutineScheduler::StopAllOf(EntityId owner) {
  if (!MayOwn(owner)) return;
  for (uint32_t i = 1; i < routines_.size(); ++i) {
    // The count goes by slot index alone and may belong to another owner of that slot, so the
    // whole id is compared here.
    RoutineRecord& r = routines_[i];
    if (r.serial != 0 && r.owner == owner) Stop({i, r.serial});
  }
}

// Here due is a point in time on the chosen clock, while Suspend takes a length of time and adds
// the current clock.
DelayedCallId RoutineScheduler::Invoke(EntityId owner, double due, bool realClock,
                                       std::function<void()> fn) {
  uint32_t index;
  if (!freeCalls_.empty()) {
    index = freeCalls_.back();
    freeCalls_.pop_back();
  } else {
    index = static_cast<uint32_t>(calls_.size());
    calls_.push_back({});
  }
  CallRecord& c = calls_[index];
  c.fn = std::move(fn);
  c.owner = owner;
  Own(owner);
  c.serial = nextSerial_++;
  c.order = nextOrder_++;
  c.realClock = realClock;
  c.due = due;
  if (due < callsDueFrom_[realClock]) callsDueFrom_[realClock] = due;
  ++liveCalls_;
  return {index, c.serial};
}

void RoutineScheduler::Cancel(DelayedCallId id) {
  if (id.index == 0 || id.index >= calls_.size()) return;
  CallRecord& c = calls_[id.index];
  if (c.serial != id.serial) return;
  c.serial = 0;
  c.fn = nullptr;
  Disown(c.owner);
  c.owner = {};
  freeCalls_.push_back(id.index);
  --liveCalls_;
}

void RoutineScheduler::CancelAllOf(EntityId owner) {
  if (!MayOwn(owner)) return;
  for (uint32_t i = 1; i < calls_.size(); ++i) {
    if (calls_[i].serial != 0 && calls_[i].owner == owner) Cancel({i, calls_[i].serial});
  }
}

// Fills scratch_ with the waits due on one clock, earliest first. The epsilon forgives rounding in
// summed steps: at 11.99999999 a wait due at 12 is ready.
void RoutineScheduler::CollectDue(WaitClock clock, double now, bool frame) {
  scratch_.clear();
  constexpr double kEpsilon = 1e-7;
  // Only a lower bound: stopping a routine does not raise it, which costs at most one needless
  // look.
  double& dueFrom = waitsDueFrom_[static_cast<size_t>(clock)];
  if (now + kEpsilon < dueFrom) return;
  double later = std::numeric_limits<double>::infinity();
  for (uint32_t i = 1; i < routines_.size(); ++i) {
    const RoutineRecord& r = routines_[i];
    if (r.serial == 0 || r.running || r.clock != clock) continue;
    bool due = true;  // next frame / next fixed step
    if (clock == WaitClock::Game || clock == WaitClock::Real) due = now + kEpsilon >= r.due;
    (void)frame;
    if (due) {
      scratch_.push_back(i);
    } else if (r.due < later) {
      later = r.due;
    }
  }
  // Stored before anything is resumed, so that a routine which waits again can lower it through
  // Suspend.
  dueFrom = later;
  std::sort(scratch_.begin(), scratch_.end(), [this](uint32_t a, uint32_t b) {
    const RoutineRecord& ra = routines_[a];
    const RoutineRecord& rb = routines_[b];
    if (ra.due != rb.due) return ra.due < rb.due;
    return ra.order < rb.order;
  });
}

void RoutineScheduler::RunDueCalls(bool realClock, double now) {
  constexpr double kEpsilon = 1e-7;
  scratch_.clear();
  double& dueFrom = callsDueFrom_[realClock];
  if (now + kEpsilon < dueFrom) return;
  double later = std::numeric_limits<double>::infinity();
  for (uint32_t i = 1; i < calls_.size(); ++i) {
    const CallRecord& c = calls_[i];
    if (c.serial == 0 || c.realClock != realClock) continue;
    if (now + kEpsilon >= c.due) {
      scratch_.push_back(i);
    } else if (c.due < later) {
      later = c.due;
    }
  }
  dueFrom = later;
  std::sort(scratch_.begin(), scratch_.end(), [this](uint32_t a, uint32_t b) {
    // Calls due at the same time run in the order they were scheduled, as a sort by due alone
    // would not promise.
    if (calls_[a].due != calls_[b].due) return calls_[a].due < calls_[b].due;
    return calls_[a].order < calls_[b].order;
  });
  // Copy out: a call may schedule or cancel others.
  for (size_t k = 0; k < scratch_.size(); ++k) {
    uint32_t i = scratch_[k];
    if (calls_[i].serial == 0) continue;  // cancelled by an earlier call
    // The function is moved out and the record freed before the call, so the callback can schedule
    // anew, and cancelling its own id does nothing.
    std::function<void()> fn = std::move(calls_[i].fn);
    Cancel({i, calls_[i].serial});
    if (fn) fn();
  }
}

void RoutineScheduler::AfterFixedStep(double gameNow) {
  RoutineScheduler* previous = g_current;
  g_current = this;
  gameNow_ = gameNow;
  RunDueCalls(false, gameNow);
  for (WaitClock clock : {WaitClock::Game, WaitClock::NextFixedStep}) {
    CollectDue(clock, gameNow, false);
    std::vector<uint32_t> due;
    // Takes the list out of scratch_, so the loop walks a fixed set. A routine that waits zero
    // seconds again is not in it and resumes in a later step, instead of looping here.
    due.swap(scratch_);
    for (uint32_t i : due) {
      // An earlier routine in this list may have stopped this one, so its record is checked again.
      if (routines_[i].serial != 0 && routines_[i].clock == clock) Resume(i);
    }
    due.clear();
    // Gives the larger buffer back to scratch_, so that later steps need not allocate it again.
    if (scratch_.capacity() < due.capacity()) scratch_.swap(due);
  }
  g_current = previous;
}

void RoutineScheduler::AfterFrame(double realNow) {
  RoutineScheduler* previous = g_current;
  g_current = this;
  realNow_ = realNow;
  RunDueCalls(true, realNow);
  for (WaitClock clock : {WaitClock::Real, WaitClock::NextFrame}) {
    CollectDue(clock, realNow, true);
    std::vector<uint32_t> due;
    due.swap(scratch_);
    for (uint32_t i : due) {
      if (routines_[i].serial != 0 && routines_[i].clock == clock) Resume(i);
    }
    due.clear();
    if (scratch_.capacity() < due.capacity()) scratch_.swap(due);
  }
  g_current = previous;
}

void RoutineScheduler::Clear() {
  for (uint32_t i = 1; i < routines_.size(); ++i) {
    if (routines_[i].serial != 0) Free(i);
  }
  for (uint32_t i = 1; i < calls_.size(); ++i) {
    if (calls_[i].serial != 0) Cancel({i, calls_[i].serial});
  }
}

}  // namespace th
