#pragma once
// Visual effects on widgets that the game only switches: a shine sweeping over
// a widget, and a dissolve that reveals it once played.
#include "platform/Component.h"

namespace th {

class ShineEffect : public Component {
 public:
  const char* ClassName() const override { return "ShineEffect"; }
  // The shine shows while this component is enabled.
};

class DissolveEffect : public Component {
 public:
  const char* ClassName() const override { return "DissolveEffect"; }
  float duration = 1.0f;
  // Starts the reveal; the browser draws it, the core counts plays.
  void Play() { ++plays_; }
  int plays() const { return plays_; }

 private:
  int plays_ = 0;
};

}  // namespace th
