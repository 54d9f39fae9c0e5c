#pragma once
// Lets the player touch the battlefield: a tap on a first-aid kit collects it
// and heals the tower, a tap on a mine sets it off. The finger's ray is cast
// from the main camera in the fixed step, so taps go unseen while the game is
// paused (no fixed step runs at speed 0).
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RaycastHit.h"

namespace th {

class Collider;
class GameObject;

class TapDetection : public Component {
 public:
  // How long a tapped mine lingers before it is removed, and how the camera shakes.
  static constexpr double kMineRemoveDelay = 0.1;
  // How many colliders a tap's line looks through on its way to a kit or a mine.
  static constexpr int kCollidersTappedThrough = 32;
  static constexpr float kShakeSeconds = 0.25f;
  static constexpr float kShakeStrength = 0.35f;
  static constexpr int kShakeVibrato = 10;
  static constexpr float kShakeRandomness = 90;

  TapDetection() : Component(kFixedStep) {}

  Ray ray;         // the last pointer ray
  RaycastHit hit;  // the last ray hit

  const char* ClassName() const override { return "TapDetection"; }
  void FixedUpdate() override;

 private:
  void CollectMedkit(GameObject* kit);
  void SetOffMine(GameObject* mine);
  // Shows the object's child 0 and lets it go, so the effect stays where the object was.
  static void ReleaseEffect(GameObject* owner);

  // The press this component acted on last: a frame holds several fixed steps,
  // and one tap is one touch.
  unsigned handledPress_ = 0;
  // The colliders a tap's line has passed, set aside while it looks further (kept for reuse).
  std::vector<Collider*> setAside_;
};

}  // namespace th
