#pragma once
// The game loop: frames of real time, each with as many fixed steps of 0.02
// game seconds as the game speed has accumulated (none at speed 0), then the
// frame's own updates. Scenes are built by name and reloaded through it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameTime.h"
#include "platform/InputLog.h"
#include "platform/Scene.h"

namespace th {

class GameLoop {
 public:
  using SceneBuilder = std::function<void(Scene&)>;
  // Longest real frame taken at once; a longer gap is treated as this long so a
  // stalled device does not run an avalanche of catch-up steps.
  static constexpr double kMaxFrame = 0.25;
  static constexpr double kDefaultFrame = 1.0 / 60.0;

  GameLoop();
  ~GameLoop();

  GameTime& time() { return time_; }
  Scene* scene() const { return scene_.get(); }

  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) != 0; }
  // Unloads the current scene (its objects, routines, tweens) and builds the named
  // one: creation steps, then start-up steps. Returns false for an unknown name.
  bool LoadScene(const std::string& name);
  // Loads the scene at the end of the current frame (safe from inside a button).
  void RequestLoad(const std::string& name) {
    InputLog::Scope input;
    if (InputLog* log = input.recorder()) log->RequestLoad(name);
    pendingLoad_ = name;
  }
  void UnloadScene();

  // One frame of `realDt` real seconds.
  void Frame(double realDt);
  // Frames of `frameLength` until `seconds` of real time have passed.
  void Advance(double seconds, double frameLength = kDefaultFrame);
  // How many frames Advance plays; a length that is no number of seconds becomes kDefaultFrame.
  static int64_t FramesIn(double seconds, double& frameLength);
  // Exactly n fixed steps and nothing else.
  void RunFixedSteps(int n);

  // How far the game clock has gone into the next fixed step, 0 … 1: the game time owed but not
  // yet stepped, in steps. A view draws its models this far between the last two steps, so that
  // motion is even whatever the refresh rate and the game speed.
  double StepFraction() const;

  // While this answers true (a full-screen advertisement is on screen) the game stands still:
  // no fixed step runs, and no frame's time reaches the game clock, the real-time clock, timed
  // routines, tweens or frame updates. Only the onFrameStart hooks see the frame's time.
  std::function<bool()> suspended;
  bool Suspended() const { return suspended && suspended(); }

  // Hooks for the services: at the start of every frame, suspended or not, with its real length
  // (the advertisements' own clock and their completions); after every frame (the save store
  // coalesces writes); and around scene loads (the save store flushes).
  std::vector<std::function<void(double realDt)>> onFrameStart;
  std::vector<std::function<void()>> onFrameEnd;
  std::vector<std::function<void()>> beforeSceneLoad;
  std::vector<std::function<void()>> afterSceneLoad;

 private:
  GameTime time_;
  std::unique_ptr<Scene> scene_;
  std::map<std::string, SceneBuilder> builders_;
  std::string pendingLoad_;
  double scaledAccumulator_ = 0;
};

}  // namespace th
