#include "platform/GameLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace th {

GameLoop::GameLoop() = default;
GameLoop::~GameLoop() { UnloadScene(); }

void GameLoop::RegisterScene(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

void GameLoop::UnloadScene() { scene_.reset(); }

bool GameLoop::LoadScene(const std::string& name) {
  InputLog::Scope input;
  auto it = builders_.find(name);
  if (it == builders_.end()) return false;
  if (InputLog* log = input.recorder()) log->LoadScene(name);
  for (auto& hook : beforeSceneLoad) hook();
  UnloadScene();
  scaledAccumulator_ = 0;
  scene_ = std::make_unique<Scene>(name, time_);
  scene_->BeginBuild();
  it->second(*scene_);
  scene_->EndBuild();
  scene_->RunPendingStarts();
  scene_->FlushDestroys();
  for (auto& hook : afterSceneLoad) hook();
  return true;
}

void GameLoop::Frame(double realDt) {
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->Frame(realDt);
  // NaN is no length of time: it would stop the clocks for good.
  realDt = std::isnan(realDt) ? 0.0 : std::clamp(realDt, 0.0, kMaxFrame);
  for (auto& hook : onFrameStart) hook(realDt);
  if (!Suspended()) {
    time_.BeginFrame(realDt);
    if (scene_) {
      if (time_.timeScale > 0) {
        scaledAccumulator_ += realDt * time_.timeScale;
        constexpr double kStep = GameTime::kFixedStep;
        while (scaledAccumulator_ + 1e-9 >= kStep) {
          if (time_.timeScale <= 0) {  // paused from inside a step
            scaledAccumulator_ = 0;
            break;
          }
          // An advertisement that started inside a step suspends the rest; the steps this frame
          // still owed run once it has closed.
          if (Suspended()) break;
          scene_->FixedStep();
          scaledAccumulator_ -= kStep;
        }
      }
      if (!Suspended()) scene_->Frame(realDt);
    }
  }
  for (auto& hook : onFrameEnd) hook();
  if (!pendingLoad_.empty()) {
    std::string name;
    name.swap(pendingLoad_);
    LoadScene(name);
  }
}

int64_t GameLoop::FramesIn(double seconds, double& frameLength) {
  if (!(frameLength > 0) || !std::isfinite(frameLength)) frameLength = kDefaultFrame;
  // Count whole frames so that 1 s at 1/60 is exactly 60 frames. (Callers bound the seconds; the
  // count is held in range all the same, and NaN or a negative time is no frame at all.)
  const double count = seconds / frameLength + 0.5;
  if (!(count >= 1)) return 0;
  return count < 9e18 ? static_cast<int64_t>(count) : int64_t{9'000'000'000'000'000'000};
}

void GameLoop::Advance(double seconds, double frameLength) {
  const int64_t frames = FramesIn(seconds, frameLength);
  for (int64_t i = 0; i < frames; ++i) Frame(frameLength);
}

double GameLoop::StepFraction() const {
  return std::clamp(scaledAccumulator_ / GameTime::kFixedStep, 0.0, 1.0);
}

void GameLoop::RunFixedSteps(int n) {
  if (!scene_) return;
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->FixedSteps(n);
  for (int i = 0; i < n && !Suspended(); ++i) scene_->FixedStep();
}

}  // namespace th
