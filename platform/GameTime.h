#pragma once
// The two clocks of the game. Game time advances only in fixed steps of 0.02
// game seconds and follows the global game speed; real time follows the frames
// whatever the speed (notices and the game-over sequence wait real seconds).
#include <cstdint>

namespace th {

class GameTime {
 public:
  static constexpr float kFixedStep = 0.02f;

  // Global game speed. 0 pauses: no fixed step runs.
  float timeScale = 1.0f;
  // Frame pacing asked for by the game (the browser honours it; headless ignores it).
  int targetFrameRate = -1;
  bool screenNeverSleeps = false;

  // Scaled length of one fixed step, in game seconds.
  float fixedDeltaTime() const { return kFixedStep; }
  // Real length of one fixed step: 0.02 / speed.
  float fixedUnscaledDeltaTime() const { return timeScale > 0 ? kFixedStep / timeScale : 0.0f; }
  // Length of the current frame, scaled and real.
  float deltaTime() const { return static_cast<float>(frameReal_ * timeScale); }
  float unscaledDeltaTime() const { return static_cast<float>(frameReal_); }

  // Game seconds since the scene began: fixed steps taken × 0.02.
  double time() const { return static_cast<double>(fixedSteps_) * kFixedStep; }
  // Real seconds since the scene began.
  double realTime() const { return realTime_; }
  int64_t fixedStepCount() const { return fixedSteps_; }
  int64_t frameCount() const { return frames_; }

  // Driven by the game loop only.
  void BeginFixedStep() { ++fixedSteps_; }
  void BeginFrame(double realDt) {
    frameReal_ = realDt;
    realTime_ += realDt;
    ++frames_;
  }
  void Reset() {
    fixedSteps_ = 0;
    frames_ = 0;
    realTime_ = 0;
    frameReal_ = 0;
  }

 private:
  int64_t fixedSteps_ = 0;
  int64_t frames_ = 0;
  double realTime_ = 0;
  double frameReal_ = 0;
};

}  // namespace th
