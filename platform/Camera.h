#pragma once
// The camera component: a vertical field of view in degrees and rays from
// screen points. Screen points are in the canvas pixels of Screen (origin
// bottom left); the camera's picture is framed on Screen::Picture().
//
// The field of view is the one for the portrait reference screen (9:16). On a
// narrower view (a taller phone) the drawn vertical field widens so that the
// reference's horizontal span stays in view; a wider view keeps the vertical
// field and sees more at the sides. Narrow and wide are the picture's shape.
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
  // The vertical field of view the camera draws with on the current screen, in degrees.
  float DrawnFieldOfView() const;
  // A ray from the camera through a screen point.
  Ray ScreenPointToRay(float x, float y) const;
  // Screen point of a world point; z is the distance in front of the camera (negative behind).
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace th
