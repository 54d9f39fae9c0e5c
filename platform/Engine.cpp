#include "platform/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace th {

Engine* Engine::current_ = nullptr;

Engine::Engine(std::unique_ptr<SaveBackend> saveBackend, uint64_t seed)
    : random(seed), save(std::move(saveBackend)), ads(seed), social(loop.time()) {
  previous_ = current_;
  current_ = this;
  loop.onFrameStart.push_back([this](double realDt) { ads.BeginFrame(realDt); });
  loop.suspended = [this] { return ads.FullScreenShowing(); };
  loop.onFrameEnd.push_back([this] { EndFrame(); });
  loop.beforeSceneLoad.push_back([this] {
    save.Flush();
    events.Flush();
  });
}

Engine::~Engine() {
  // Objects' destroy steps may still save, report or play a sound.
  loop.UnloadScene();
  save.Flush();
  events.Flush();
  // Engines normally end in the reverse order of their start; one that ends out of turn is taken
  // out of the chain so no later engine falls back to it.
  if (current_ == this) {
    current_ = previous_;
  } else {
    for (Engine* e = current_; e; e = e->previous_) {
      if (e->previous_ == this) {
        e->previous_ = previous_;
        break;
      }
    }
  }
}

void Engine::EndFrame() {
  social.Tick();
  save.EndFrame();
  pointer.EndFrame();
}

Engine& Engine::Get() {
  if (!current_) {
    std::fprintf(stderr, "fatal: a platform service was used with no Engine alive\n");
    std::abort();
  }
  return *current_;
}

GameTime& Time() { return Engine::Get().loop.time(); }
Random& Rng() { return Engine::Get().random; }
SaveStore& Save() { return Engine::Get().save; }
AdService& Ads() { return Engine::Get().ads; }
EventReporter& Events() { return Engine::Get().events; }
SocialEventLog& Social() { return Engine::Get().social; }
Haptics& Vibration() { return Engine::Get().haptics; }
Audio& Sound() { return Engine::Get().audio; }
NetworkReachability& Reachability() { return Engine::Get().reachability; }
PointerInput& Pointer() { return Engine::Get().pointer; }
Scene* CurrentScene() { return Engine::Get().loop.scene(); }

}  // namespace th
