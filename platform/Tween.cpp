/*
 * Forwards a handle's calls to the record it names, looked up again on each call through the
 * runner's id, the slot and the serial. A failed lookup makes the setters do nothing but return
 * the handle, so chains keep working.
 */
#include "platform/Tween.h"

#include <utility>

#include "platform/TweenRunner.h"

namespace th {

TweenRecord* Tween::Find() const {
  TweenRunner* runner = TweenRunner::FromId(runner_);
  return runner ? runner->Find(slot_, serial_) : nullptr;
}

Tween& Tween::SetDelay(float seconds) {
  // NaN fails the comparison too, so it becomes 0 like a negative delay.
  if (TweenRecord* r = Find(); r && !r->started) r->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (TweenRecord* r = Find()) {
    r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Find()) r->ease = ease;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (TweenRecord* r = Find(); r && !r->started) r->relative = relative;
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  if (TweenRecord* r = Find()) r->realTime = realTime;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenRecord* r = Find()) r->onComplete = std::move(fn);
  return *this;
}

bool Tween::IsActive() const { return Find() != nullptr; }

void Tween::Kill() {
  // Release takes a bare slot, so the serial is checked first; otherwise an old handle could end a
  // newer tween in a reused slot.
  if (TweenRunner* runner = TweenRunner::FromId(runner_); runner && runner->Find(slot_, serial_)) {
    runner->Release(slot_);
  }
}

}  // namespace th
