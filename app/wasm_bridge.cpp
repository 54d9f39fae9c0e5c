// The browser's one way into the game core. The page advances the game by the
// real seconds of each animation frame, forwards the pointer (over a widget it
// presses the widget, over the 3D view it is the world's pointer), ends the
// advertisement the player watched or closed, and reads one frame snapshot to
// draw (app/FrameSnapshot.h). No rule of the game lives on the page's side.
//
//   th_init(seed)                 0, or 1 with th_error() saying why
//   th_step(realSeconds)          one frame; 0, or 1 after an internal error
//   th_advance(seconds, frame)    frames of `frame` seconds for `seconds` (tests, fast-forward)
//   th_pointer(kind, x, y)        0 down, 1 move, 2 up, 3 cancel; reference pixels, origin bottom left
//   th_widget_pointer(kind, id)   0 down, 1 up, 2 exit, 3 press, on a widget by its snapshot id
//   th_widget_at(x, y)            snapshot id of the widget a tap at that point lands on (0: the world);
//                                 a query only, nothing is pressed (tests pick taps the world gets)
//   th_drag(dx), th_scroll(d)     sideways drag in reference pixels, wheel notches (+ toward the view)
//   th_ad_finish(watched)         the advertisement on screen was watched to the end (1) or closed (0)
//   th_frame()                    the frame snapshot, JSON
//   th_events(after)              analytics events after sequence number `after`, JSON lines
//   th_flush()                    writes unsaved progress now (the page is being hidden)
//   th_script(text)               runs scenario-script lines on the live game, returns their output
//                                 (tests and tools: "print GameManager.coinAmount", "call …")
//   th_bench_sim(runs, seed)      the bot's whole runs from a fresh save, as `thunderhold sim` plays
//                                 them: the report lines and "digest = HEX" (bench/wasm-bench.mjs)
//
// The smoke check's probes stay: th_version, th_selftest, th_check_data.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/BrowserSaveBackend.h"
#include "app/FrameSnapshot.h"
#include "app/GameRegistry.h"
#include "app/ScriptRunner.h"
#include "app/Sim.h"
#include "content/DataLoader.h"
#include "content/GameScene.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/GameLoop.h"
#include "platform/GameObject.h"
#include "platform/PointerHandler.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/WidgetInput.h"

namespace {

using th::GameObject;
using th::Vec2;

// Waits a tenth of a game second in a routine, then counts the fixed steps it
// sees: proves coroutines resume on the game clock under this toolchain.
class Heartbeat : public th::Component {
 public:
  Heartbeat() : Component(kFixedStep) {}
  bool woke = false;
  int stepsAfterWake = 0;
  void Start() override { StartRoutine(WakeLater()); }
  void FixedUpdate() override {
    if (woke) ++stepsAfterWake;
  }

 private:
  th::Routine WakeLater() {
    co_await th::WaitForSeconds(0.1);
    woke = true;
  }
};

// What the page is playing: the engine with the game, and where the pointer went down.
struct Session {
  std::unique_ptr<th::Engine> engine;
  th::WidgetInput widgets;
  th::FrameSnapshot snapshot;
  std::unique_ptr<th::FieldRegistry> fields;  // made on the first script
  bool pointerOnWidget = false;  // the press began over a widget (it never reaches the world)
  bool pointerOnWorld = false;
  std::string error;
  std::string text;  // answers that outlive the call (events)
};

Session& S() {
  static Session session;
  return session;
}

th::Scene* LoadedScene() { return S().engine ? S().engine->loop.scene() : nullptr; }

// The object a press under a screen point belongs to: the topmost widget there,
// or the nearest one above it that reacts to pointers (an icon passes a press to
// its button). `covered` tells whether any widget is under the point at all.
GameObject* ReactingWidgetAt(th::Scene& scene, Vec2 p, bool& covered) {
  GameObject* hit = th::WidgetInput::WidgetAt(scene, p);
  covered = hit != nullptr;
  for (GameObject* o = hit; o; o = o->parent()) {
    if (o->GetComponent<th::Button>() || o->GetComponent<th::PointerHandler>()) return o;
  }
  return nullptr;
}

// The simulated provider behaves as the data configures it, and the page's
// overlay decides when each advertisement ends.
void ApplyAdSettings(th::AdService& ads, const th::AdServiceSettings& s) {
  ads.settings.rewarded.fillRate = s.rewardedFillRate;
  ads.settings.interstitial.fillRate = s.interstitialFillRate;
  ads.settings.rewarded.lengthSeconds = s.rewardedSeconds;
  ads.settings.interstitial.lengthSeconds = s.interstitialSeconds;
  ads.settings.rewardLockClearSeconds = s.rewardLockSeconds;
  ads.settings.interactive = true;
}

template <class Fn>
int Guarded(Fn fn) {
  try {
    fn();
    return 0;
  } catch (const std::exception& e) {
    S().error = e.what();
  } catch (...) {
    S().error = "unknown failure";
  }
  std::fprintf(stderr, "thunderhold: %s\n", S().error.c_str());
  return 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* th_version() { return "thunderhold 0.1"; }

// Runs one real second at speed 1 (60 frames) in a scene of its own. Returns the
// fixed steps counted after the routine woke (45 when all is well: 50 steps,
// woken after the 5th), or -1 if the routine never woke. Not while a game runs:
// there is one scene at a time.
EMSCRIPTEN_KEEPALIVE int th_selftest() {
  if (S().engine) return -1;
  th::GameLoop loop;
  loop.RegisterScene("Selftest", [](th::Scene& s) { s.CreateObject("heart")->AddComponent<Heartbeat>(); });
  if (!loop.LoadScene("Selftest")) return -1;
  loop.Advance(1.0);
  auto* heart = loop.scene()->FindComponent<Heartbeat>();
  if (!heart || !heart->woke) return -1;
  return heart->stepsAfterWake;
}

// Loads and checks the data files in `dir` (the embedded copy is under /data).
// Returns "ok", or the DataError's message naming the file and the field.
EMSCRIPTEN_KEEPALIVE const char* th_check_data(const char* dir) {
  static std::string result;
  try {
    th::LoadGameData(dir);
    result = "ok";
  } catch (const th::DataError& e) {
    result = e.what();
  }
  return result.c_str();
}

// Starts the game: the embedded data, the engine over the browser's storage,
// scene "Game" loaded and showing the home screen.
EMSCRIPTEN_KEEPALIVE int th_init(double seed) {
  Session& s = S();
  s.fields.reset();
  s.engine.reset();
  s.error.clear();
  s.pointerOnWidget = s.pointerOnWorld = false;
  return Guarded([&] {
    th::GameData data = th::LoadGameData("/data");
    s.engine = std::make_unique<th::Engine>(std::make_unique<th::BrowserSaveBackend>(),
                                            seed >= 0 ? static_cast<uint64_t>(seed) : 1);
    ApplyAdSettings(s.engine->ads, data.scene.adService);
    // Analytics events go to the console as they are reported.
    s.engine->events.SetConsole([](const std::string& line) { std::printf("event %s\n", line.c_str()); });
    th::RegisterGameScene(s.engine->loop, data);
    if (!s.engine->loop.LoadScene(th::kGameSceneName)) throw std::runtime_error("scene \"Game\" is not registered");
  });
}

EMSCRIPTEN_KEEPALIVE const char* th_error() { return S().error.c_str(); }

EMSCRIPTEN_KEEPALIVE int th_step(double realSeconds) {
  if (!S().engine) return 1;
  return Guarded([&] { S().engine->loop.Frame(realSeconds > 0 ? realSeconds : 0); });
}

EMSCRIPTEN_KEEPALIVE int th_advance(double seconds, double frameLength) {
  if (!S().engine) return 1;
  return Guarded([&] {
    S().engine->loop.Advance(seconds, frameLength > 0 ? frameLength : th::GameLoop::kDefaultFrame);
  });
}

// Returns 1 when a widget took the event (or the press it belongs to began on one).
EMSCRIPTEN_KEEPALIVE int th_pointer(int kind, double x, double y) {
  Session& s = S();
  th::Scene* scene = LoadedScene();
  if (!scene) return 0;
  Vec2 p{static_cast<float>(x), static_cast<float>(y)};
  th::PointerInput& world = s.engine->pointer;
  bool covered = false;
  int took = 0;
  Guarded([&] {
    switch (kind) {
      case 0: {  // down
        GameObject* target = ReactingWidgetAt(*scene, p, covered);
        if (covered) {
          s.pointerOnWidget = true;
          if (target) s.widgets.PointerDown(target);
          took = 1;
        } else {
          s.pointerOnWorld = true;
          world.Down(p);
        }
        break;
      }
      case 1:  // move
        if (s.pointerOnWidget) {
          // Leaving the pressed widget lets it go: no click, and a held button stops.
          GameObject* pressed = s.widgets.pressed();
          if (pressed && ReactingWidgetAt(*scene, p, covered) != pressed) s.widgets.PointerExit(pressed);
          took = 1;
        } else {
          world.MoveTo(p);
        }
        break;
      case 2:    // up
      case 3: {  // cancel: the finger left the page or the browser took the gesture
        if (s.pointerOnWidget) {
          if (GameObject* pressed = s.widgets.pressed()) {
            if (kind == 2 && ReactingWidgetAt(*scene, p, covered) == pressed) {
              s.widgets.PointerUp(pressed);
            } else {
              s.widgets.PointerExit(pressed);
            }
          }
          took = 1;
        } else if (s.pointerOnWorld) {
          world.Up(p);
        }
        s.pointerOnWidget = s.pointerOnWorld = false;
        break;
      }
      default:
        break;
    }
  });
  return took;
}

// Pointer events on one widget by id, whatever lies on top of it (tools and tests).
EMSCRIPTEN_KEEPALIVE double th_widget_at(double x, double y) {
  th::Scene* scene = LoadedScene();
  if (!scene) return 0;
  GameObject* hit = th::WidgetInput::WidgetAt(*scene, Vec2{static_cast<float>(x), static_cast<float>(y)});
  return hit ? static_cast<double>(th::FrameSnapshot::IdOf(hit->id())) : 0;
}

EMSCRIPTEN_KEEPALIVE int th_widget_pointer(int kind, double id) {
  GameObject* widget = th::FrameSnapshot::Resolve(id);
  if (!widget || !LoadedScene()) return 0;
  bool done = false;
  Guarded([&] {
    th::WidgetInput& in = S().widgets;
    switch (kind) {
      case 0:
        done = in.PointerDown(widget);
        break;
      case 1:
        done = in.PointerUp(widget);
        break;
      case 2:
        done = in.PointerExit(widget);
        break;
      case 3:
        done = in.Press(widget);
        break;
      default:
        break;
    }
  });
  return done ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void th_drag(double dx) {
  if (S().engine) S().engine->pointer.AddHorizontalDrag(static_cast<float>(dx));
}

EMSCRIPTEN_KEEPALIVE void th_scroll(double d) {
  if (S().engine) S().engine->pointer.AddScroll(static_cast<float>(d));
}

EMSCRIPTEN_KEEPALIVE void th_ad_finish(int watched) {
  if (S().engine) S().engine->ads.FinishShown(watched != 0);
}

EMSCRIPTEN_KEEPALIVE const char* th_frame() {
  static const std::string none = "null";
  if (!S().engine) return none.c_str();
  return S().snapshot.Write(*S().engine).data();  // followed by a NUL
}

EMSCRIPTEN_KEEPALIVE const char* th_events(double after) {
  Session& s = S();
  s.text.clear();
  if (s.engine) {
    for (const th::ReportedEvent& e : s.engine->events.log()) {
      if (static_cast<double>(e.sequence) <= after) continue;
      s.text += std::to_string(e.sequence);
      s.text += ' ';
      s.text += th::EventReporter::ToJsonLine(e);
      s.text += '\n';
    }
  }
  return s.text.c_str();
}

EMSCRIPTEN_KEEPALIVE void th_flush() {
  if (S().engine) S().engine->save.Flush();
}

EMSCRIPTEN_KEEPALIVE const char* th_script(const char* text) {
  Session& s = S();
  s.text.clear();
  if (!s.engine) return s.text.c_str();
  Guarded([&] {
    if (!s.fields) {
      s.fields = std::make_unique<th::FieldRegistry>();
      th::RegisterGameFields(*s.fields, s.engine->loop);
    }
    th::AdService& ads = s.engine->ads;
    auto answer = [&ads](th::ScriptCommand::AdAnswer a) {
      using A = th::ScriptCommand::AdAnswer;
      if (a == A::Fill || a == A::NoFill) {
        ads.settings.fill = a == A::Fill;
      } else {
        ads.FinishShown(a == A::Finish);
      }
    };
    std::ostringstream out, err;
    th::ScriptRunner runner(th::ScriptHost{s.engine->loop, s.engine->save, *s.fields, s.widgets, answer}, out);
    runner.Run(text, err);
    s.text = out.str() + err.str();
  });
  return s.text.c_str();
}

// The same runs as the native program's `sim --runs N --seed S` from a fresh save, so the benchmark
// can set this core's speed beside the native one's and check that both come to the same digest.
// Not while a game runs: the bot plays in an engine of its own.
EMSCRIPTEN_KEEPALIVE const char* th_bench_sim(int runs, double seed) {
  static std::string result;
  result.clear();
  if (S().engine) return result.c_str();
  Guarded([&] {
    th::GameData data = th::LoadGameData("/data");
    th::SimOptions options;
    options.runs = runs;
    options.seed = seed >= 0 ? static_cast<uint64_t>(seed) : 1;
    options.saveDir = "/tmp/th-bench-sim";
    options.record = "/tmp/th-bench-sim.log";  // its end carries the digest
    std::error_code ec;
    std::filesystem::remove_all(options.saveDir, ec);
    std::ostringstream out, err;
    th::RunSim(options, data, out, err);
    result = out.str() + err.str();
  });
  return result.c_str();
}

}  // extern "C"
