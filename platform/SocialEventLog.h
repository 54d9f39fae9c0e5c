#pragma once
// The social SDK's app-event logger, simulated. Initialising completes on the game loop at the end
// of the next frame, never inside Init; whether it succeeds is a setting. Every call is recorded in
// order so tests and scripts can see what the game told the SDK.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/GameTime.h"

namespace th {

class SocialEventLog {
 public:
  static constexpr size_t kCallLogCapacity = 256;

  explicit SocialEventLog(const GameTime& clock) : clock_(clock) {}

  // Whether initialising succeeds when it completes.
  bool initSucceeds = true;

  bool IsInitialized() const { return initialized_; }
  // Starts initialising; onInitialised runs at the end of the next frame, whatever the outcome
  // (it asks IsInitialized). The SDK's visibility callback is accepted for the call's shape: no
  // overlay of ours ever hides the game, so it is never called.
  void Init(std::function<void()> onInitialised, std::function<void(bool shown)> onVisibilityChanged = {});
  void ActivateApp();
  void LogAppEvent(const std::string& name);

  // Called by the game loop after every frame: completes the initialisations that are due.
  void Tick();

  // The calls so far, oldest first: "Init", "ActivateApp", "LogAppEvent game_start", ...
  const std::deque<std::string>& calls() const { return calls_; }
  // The app events logged since the start (not bounded like calls()).
  int appEventCount() const { return appEvents_; }

 private:
  struct PendingInit {
    int64_t frame;  // the frame Init was called in
    std::function<void()> onInitialised;
  };
  void Record(std::string call);

  const GameTime& clock_;
  bool initialized_ = false;
  std::vector<PendingInit> pending_;
  std::deque<std::string> calls_;
  int appEvents_ = 0;
};

}  // namespace th
