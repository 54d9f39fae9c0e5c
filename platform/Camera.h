#pragma once
// The camera component: a vertical field of view in degrees and rays from
// screen points. Screen points are in the reference resolution of the portrait
// phone layout (origin bottom left).
#include "platform/Component.h"
#include "platform/Math.h"

namespace th {

class Camera : public Component {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;

  const char* ClassName() const override { return "Camera"; }
  // A ray from the camera through a screen point.
  Ray ScreenPointToRay(float x, float y) const;
  // Screen point of a world point; z is the distance in front of the camera (negative behind).
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace th
