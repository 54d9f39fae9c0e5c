#pragma once
// A behaviour attached to a scene object. The loop calls, on live objects:
// Awake (creation step), Start (start-up step, once, before the component's first
// fixed step or frame), FixedUpdate (every fixed step), Update and LateUpdate
// (every frame) and OnTriggerEnter (a collider entered one of the object's
// colliders, or the reverse). A component asks for the per-step calls it wants
// in its constructor, so the loop visits only those.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Entity.h"
#include "platform/RoutineScheduler.h"

namespace th {

class GameObject;
class Collider;
class Scene;

class Component : public Entity {
 public:
  enum Steps : uint8_t { kNoSteps = 0, kFixedStep = 1, kFrame = 2, kLateFrame = 4 };

  explicit Component(uint8_t steps = kNoSteps) : steps_(steps) {}
  ~Component() override = default;

  GameObject* gameObject() const { return object_; }
  Scene& scene() const;
  uint8_t steps() const { return steps_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    OnEnabledChanged();
  }
  // Enabled and on an object that is shown together with all its ancestors.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnDestroy() {}
  // After SetEnabled has switched the component on or off (a collider tells its physics world).
  virtual void OnEnabledChanged() {}
  // Start-up steps at a scene load run in ascending order of this value, then in
  // creation order (the run controller's start-up before the screen manager's).
  virtual int StartOrder() const { return 0; }
  // The class name, as scenario scripts and reports name it.
  virtual const char* ClassName() const { return "Component"; }
  // The component as a collider, when it is one: the physics world looks an object's colliders
  // up this way, more cheaply than by a cast.
  virtual const Collider* AsCollider() const { return nullptr; }

  // Timed routines and delayed calls owned by this component.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls fn after `seconds` of game time (or real time); cancellable.
  DelayedCallId Invoke(double seconds, std::function<void()> fn, bool realTime = false);
  void CancelInvoke(DelayedCallId id);

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* object_ = nullptr;
  uint8_t steps_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace th
