#pragma once
// Easing curves for tweens: map the linear progress 0..1 of one play to the
// eased progress. Every curve starts at exactly 0 and ends at exactly 1, so a
// tween lands on its target value; the Back curves overshoot in between.
#include <cmath>
#include <cstdint>

#include "platform/Trig.h"

namespace th {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
};

inline float ApplyEase(Ease ease, float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float kHalfPi = 1.57079632679489661923f;
  constexpr float kBack = 1.70158f;  // overshoot of about 10 %
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine: return 1.0f - Cos(t * kHalfPi);
    case Ease::OutSine: return Sin(t * kHalfPi);
    case Ease::InOutSine: return 0.5f * (1.0f - Cos(t * 2.0f * kHalfPi));
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
  }
  return t;
}

}  // namespace th
