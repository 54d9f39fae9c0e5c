#pragma once
// An orbit camera: while a finger drags across the 3D view, the object circles
// its target at `distance`, turned by the sideways movement; the scroll wheel
// moves it nearer or farther within its limits, and a collider between the
// target and the camera pulls it in front of that collider. Without a target it
// does nothing, even while dragging.
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody.h"

namespace th {

class CameraOrbit : public Component {
 public:
  CameraOrbit() : Component(kLateFrame) {}

  Ref<GameObject> target;  // what to circle
  float distance = 5;
  float xSpeed = 120;
  float distanceMin = 0.5f;
  float distanceMax = 15;
  float x = 0;             // current yaw, degrees
  bool orbitable = false;  // a drag is in progress
  Ref<Rigidbody> rigidbody;  // the object's physics body, if it has one

  const char* ClassName() const override { return "CameraOrbit"; }
  void Start() override;
  // After every object's frame step, so the camera follows where the target ended up.
  void LateUpdate() override;
  // Turns the orbit by `degrees` of yaw and places the object as a drag would, the distance kept
  // (a collider in between still pulls it in): the mouse wheel's turn, between drags.
  void TurnBy(float degrees);

 private:
  void Orbit();
  void Place(const Quat& rotation);
};

}  // namespace th
