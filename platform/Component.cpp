/*
 * Starts and stops routines and delayed calls through the scene's scheduler, passing the
 * component's id as their owner; StopAllRoutines selects by that id.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace th {

Scene& Component::scene() const { return object_->scene(); }

// Without an object this is false, whereas scene() needs one attached.
bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine) {
  Scene& s = scene();
  return s.routines().Start(id(), std::move(routine), s.time().time(), s.time().realTime());
}

void Component::StopRoutine(RoutineId rid) { scene().routines().Stop(rid); }

void Component::StopAllRoutines() { scene().routines().StopAllOf(id()); }

DelayedCallId Component::Invoke(double seconds, std::function<void()> fn, bool realTime) {
  Scene& s = scene();
  // The due time is absolute on the chosen clock: 2 seconds asked at 10 falls due at 12.
  double now = realTime ? s.time().realTime() : s.time().time();
  return s.routines().Invoke(id(), now + seconds, realTime, std::move(fn));
}

void Component::CancelInvoke(DelayedCallId cid) { scene().routines().Cancel(cid); }

}  // namespace th
