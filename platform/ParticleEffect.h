#pragma once
// A particle effect: played as a short burst by the front-end.
#include "platform/Component.h"

namespace th {

class ParticleEffect final : public Component {
 public:
  float duration = 1.0f;  // seconds the burst lasts, for the front-end

  const char* ClassName() const override { return "ParticleEffect"; }
  void Play();
  int plays() const { return plays_; }

 private:
  int plays_ = 0;
};

}  // namespace th
