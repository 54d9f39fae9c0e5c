#pragma once
// An effect that waits hidden inside its owner until the game shows it and lets
// it go: a mine's explosion, a first-aid kit's pickup sparkle. The owner is
// removed at once and the effect stays where it was; this plays its burst when
// it first shows and takes it away a little later, so that nothing the battle
// leaves behind piles up over a long run.
#include "platform/Component.h"

namespace th {

class ExpireWhenShown : public Component {
 public:
  explicit ExpireWhenShown(float seconds_ = 2.0f) : Component(kFixedStep), seconds(seconds_) {}

  float seconds;  // game seconds between being shown and being removed

  const char* ClassName() const override { return "ExpireWhenShown"; }
  // Runs only while the object is shown (hidden objects get no fixed step).
  void FixedUpdate() override;

 private:
  bool scheduled_ = false;
};

}  // namespace th
