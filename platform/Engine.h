#pragma once
// The one container a front-end (a test, the native program, the browser bridge) creates: the game
// loop and every platform service, wired together. While it lives it is the current engine, and
// game code reaches the services through the short accessors below instead of holding pointers.
//
// The wiring: at the start of every frame the advertisement service runs its own clock and
// delivers a closed advertisement's completion, and while a full-screen advertisement shows the
// game loop stands still; after every frame the social logger delivers what is due (on the loop,
// never inside a request), then the save store writes the frame's changes; the save store and the
// analytics file are written out before every scene load and at the end.
#include <cstdint>
#include <memory>

#include "platform/AdService.h"
#include "platform/Audio.h"
#include "platform/EventReporter.h"
#include "platform/GameLoop.h"
#include "platform/Haptics.h"
#include "platform/NetworkReachability.h"
#include "platform/PointerInput.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/SocialEventLog.h"

namespace th {

class Engine {
 public:
  // Reads the saved progress from `saveBackend` at once; `seed` makes the run replayable.
  Engine(std::unique_ptr<SaveBackend> saveBackend, uint64_t seed);
  // Unloads the scene while every service is still there, writes out what is unsaved, and stops
  // being the current engine.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine. Using a service with no engine alive is a programming error: it stops the
  // program with a message.
  static Engine& Get();
  static bool Exists() { return current_ != nullptr; }

  GameLoop loop;  // first in, last out: the services below read its clock
  Random random;
  SaveStore save;
  AdService ads;
  EventReporter events;
  SocialEventLog social;
  Haptics haptics;
  Audio audio;
  NetworkReachability reachability;
  PointerInput pointer;

 private:
  void EndFrame();

  Engine* previous_ = nullptr;
  static Engine* current_;
};

// The current engine's parts, for game code.
GameTime& Time();
Random& Rng();
SaveStore& Save();
AdService& Ads();
EventReporter& Events();
SocialEventLog& Social();
Haptics& Vibration();
Audio& Sound();
NetworkReachability& Reachability();
PointerInput& Pointer();
// The loaded scene; nullptr between scenes.
Scene* CurrentScene();

}  // namespace th
