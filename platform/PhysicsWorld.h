#pragma once
// Placeholder until the physics world lands: the scene steps it once per fixed step.
namespace th {
class PhysicsWorld {
 public:
  void FixedStep(float dt) { (void)dt; }
};
}  // namespace th
