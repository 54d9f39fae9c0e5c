#pragma once
// Timed routines: a sequence of steps with waits, written as a coroutine.
//
//   Routine Component::ShockwaveRoutine() {
//     circle->SetActive(true);
//     co_await WaitForSeconds(2);      // game seconds
//     circle->SetActive(false);
//   }
//   StartRoutine(ShockwaveRoutine());
//
// A routine runs at once up to its first wait, belongs to the component that
// started it and ends with it. Game-second waits resume in the fixed step in
// which the game clock reaches them; real-second waits resume in the frame in
// which the real clock does, paused or not.
#include <cstdint>
#include <utility>

#include "platform/Coroutine.h"

namespace th {

class RoutineScheduler;

struct RoutineId {
  uint32_t index = 0;
  uint32_t serial = 0;
  bool operator==(const RoutineId& o) const { return index == o.index && serial == o.serial; }
  explicit operator bool() const { return serial != 0; }
};

class Routine {
 public:
  struct promise_type {
    uint32_t record = 0;  // the scheduler's record of this routine
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Routine frames come from a free list, so steady play does not allocate.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

enum class WaitClock : uint8_t { None, Game, Real, NextFrame, NextFixedStep };

// co_await WaitForSeconds(s): s game seconds (follows the game speed).
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await WaitForSecondsRealtime(s): s real seconds, also while paused.
struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// co_await NextFixedStep(): resume after the next fixed step's updates.
struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace th
