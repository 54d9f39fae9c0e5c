#pragma once
// Placeholder until the tweens land: game-time tweens tick in fixed steps,
// real-time tweens every frame.
namespace th {
class TweenRunner {
 public:
  void Tick(float dt, bool realTimeTick) { (void)dt; (void)realTimeTick; }
  void Clear() {}
};
}  // namespace th
