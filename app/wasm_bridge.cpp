// The browser's one way into the game core. The page advances the game by the
// real seconds of each animation frame, forwards the pointer (over a widget it
// presses the widget, over the 3D view it is the world's pointer), ends the
// advertisement the player watched or closed, and reads one binary frame to
// draw (platform/FrameSnapshot.h). No rule of the game lives on the page's side.
//
//   th_init(seed)                 0, or 1 with th_error() saying why
//   th_step(realSeconds)          one frame; 0, or 1 after an internal error
//   th_advance(seconds, frame)    frames of `frame` seconds for `seconds` (tests, fast-forward);
//                                 at most an hour at once
//   th_screen(w, h, vx, vy, vw, vh)  the canvas size in reference pixels (1080 wide, as tall as the
//                                 window's aspect) and the rectangle the 3D view covers in it
//   th_picture(x, y, w, h)        the rectangle the camera's picture is framed on, canvas pixels
//                                 (after th_screen, which frames it on the view again)
//
// Every number from the page is checked first (app/BridgeInput.h): NaN, infinity and values
// beyond what the core holds never reach it.
//   th_pointer(kind, x, y)        0 down, 1 move, 2 up, 3 cancel; canvas pixels, origin bottom left
//                                 (a drag that starts in a list scrolls it, WidgetInput::FingerMove)
//   th_widget_pointer(kind, id)   0 down, 1 up, 2 exit, 3 press, on a widget by its snapshot id
//   th_widget_at(x, y)            snapshot id of the widget a tap at that point lands on (0: the world);
//                                 a query only, nothing is pressed (tests pick taps the world gets)
//   th_control_at(x, y)           snapshot id of the button (or other pointer-taking widget) a tap at
//                                 the point would press, 0 when none: hover, cursor and keys use it
//   th_tap_target(x, y)           what the button a tap at the point lands on would do: 0 no button,
//                                 1 it acts, 2 it cannot be used now; +4 when the point is in a list
//   th_sound_on()                 1 while the game's sound effects play (the page's tap sounds follow it)
//   th_drag(dx), th_scroll(d)     sideways drag in reference pixels, wheel notches (+ toward the view)
//   th_wheel(x, y, dy)            the wheel at a point: a list there scrolls dy reference pixels
//                                 (1 returned); 0 when no list is there (the page scrolls the view)
//   th_ad_finish(watched)         the advertisement on screen was watched to the end (1) or closed (0)
//   th_frame_binary(whole)        the frame as the page reads it in place: a pointer to six
//                                 uint32s [version 2, models, floats*, ids*, text*, text bytes]
//                                 (FrameSnapshot::WriteBinary); whole = 1 writes the whole
//                                 widget tree; 0 when no game runs
//   th_frame()                    the frame snapshot, JSON (tools and the smoke check)
//   th_frame_describe()           the frame as JSON without handing over its sounds and effects
//                                 (the page's debugging and test view)
//   th_events(after)              analytics events after sequence number `after`, JSON lines
//   th_flush()                    writes unsaved progress now (the page is being hidden)
//   th_shutdown()                 ends the game (the native fuzz target, between its inputs)
//   th_save_state()               0 all saved; 1 the storage refuses writes (full), tried again every
//                                 frame; 2 nothing is saved this session (unreadable, or given up to
//                                 another tab); 3 no storage at all: the save lasts as long as the page;
//                                 4 a write found another tab's claim: that tab has the game
//   th_save_problem()             why, in the log's words
//   th_save_release()             another tab has taken the game: this core never writes again
//   th_save_export()              the whole save as text, for a file the player takes to another device;
//                                 its bytes, th_save_export_length() of them (a key may hold any byte,
//                                 so the page copies bytes, never a decoded string)
//   th_save_check(bytes, length)  0 when those bytes are a whole save (what an import asks first), else 1
//   th_save_import(bytes, length) checks them as a save and puts it in place of the progress: 0, or
//                                 1 not a whole save, 2 the storage refused it (the page then starts
//                                 the game afresh with th_init to read it)
//   th_client_request()           a widget the page acts on was pressed since the last call:
//                                 0 none, 1 export the save, 2 import a save
//   th_journal_due(hidden), th_journal_take(), th_journal_digest(), th_journal_wave()
//                                 the run the page keeps so that it survives a reload (below)
//   th_resume_begin(log), th_resume_step(work), th_resume_finish()
//                                 rebuilds a kept run and goes on with it, paused (below)
//   th_pause_battle()             pauses the battle as its pause button would (the page is hidden)
//   th_games()                    games started: a new one's first frame is read whole
//
// Each engine session holds one home-screen visit and at most one run: when the game reloads its
// scene after a run, a fresh engine takes over, so that the next run's journal starts with it.
// Frame lengths are handed to the core in steps of 1/240 s (the rest carried to the next frame),
// which keeps the journal of a long run small.
//
// The tools build (thunderhold_tools) adds the script runner and the bot (app/wasm_tools.cpp); the
// page's own build leaves them out.
//
// The smoke check's probes stay: th_version, th_selftest, th_check_data.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "app/BridgeInput.h"
#include "app/BrowserSaveBackend.h"
#include "platform/FrameSnapshot.h"
#include "app/WasmSession.h"
#include "content/DataLoader.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameLoop.h"
#include "platform/GameObject.h"
#include "platform/PointerHandler.h"
#include "platform/Routine.h"
#include "platform/SaveFileFormat.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/WidgetInput.h"
#include "services/SoundManager.h"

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

}  // namespace

namespace th {

WasmSession& S() {
  static WasmSession session;
  return session;
}

}  // namespace th

namespace {

using th::LoadedScene;
using th::S;

// The last export, kept for the page to copy.
std::string& ExportedSave() {
  static std::string text;
  return text;
}
// The scene and the screen point a pointer call names: nothing before th_init, or when either
// coordinate is not a number (app/BridgeInput.h). Every call at a point checks this first.
struct ScenePoint {
  th::Scene& scene;
  Vec2 p;
};
std::optional<ScenePoint> PointOnScene(double x, double y) {
  th::Scene* scene = LoadedScene();
  const std::optional<float> px = th::BridgeInput::Pixels(x), py = th::BridgeInput::Pixels(y);
  if (!scene || !px || !py) return std::nullopt;
  return ScenePoint{*scene, Vec2{*px, *py}};
}

// The bytes the page hands over: none for a null pointer or a length below 1.
std::string_view Bytes(const char* bytes, int length) {
  return bytes && length > 0 ? std::string_view(bytes, static_cast<size_t>(length)) : std::string_view();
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
  return th::StartGame(th::BridgeInput::Seed(seed), nullptr);
}

EMSCRIPTEN_KEEPALIVE const char* th_error() { return S().error.c_str(); }

EMSCRIPTEN_KEEPALIVE int th_step(double realSeconds) {
  th::WasmSession& s = S();
  if (!th::PlayedEngine()) return 1;
  // The loop plays no frame longer than its longest; the journal notes the frame as it is played,
  // so that a kept run always rebuilds (its replay refuses lengths no frame can have).
  const double length = realSeconds > 0 ? std::min(realSeconds, th::GameLoop::kMaxFrame) : 0;
  const int rc = th::Guarded([&] { s.engine->loop.Frame(s.journal ? s.journal->FrameLength(length) : length); });
  if (rc == 0 && s.sceneLoads > 1) return th::StartAfresh();
  return rc;
}

EMSCRIPTEN_KEEPALIVE int th_advance(double seconds, double frameLength) {
  if (!th::PlayedEngine()) return 1;
  return th::Guarded([&] {
    if (!(seconds >= 0 && seconds <= th::BridgeInput::kMaxAdvanceSeconds))
      throw std::invalid_argument("th_advance plays from 0 to 3600 seconds at once");
    double length = th::BridgeInput::FrameLength(frameLength, th::GameLoop::kDefaultFrame);
    const int64_t frames = th::GameLoop::FramesIn(seconds, length);
    for (int64_t i = 0; i < frames; ++i) {
      S().engine->loop.Frame(length);
      // The game reloaded its scene after a run: the rest plays in the fresh engine.
      if (S().sceneLoads > 1 && th::StartAfresh() != 0) throw std::runtime_error(S().error);
    }
  });
}

EMSCRIPTEN_KEEPALIVE void th_screen(double width, double height, double viewX, double viewY, double viewWidth,
                                    double viewHeight) {
  const std::optional<float> w = th::BridgeInput::Pixels(width), h = th::BridgeInput::Pixels(height),
                             vx = th::BridgeInput::Pixels(viewX), vy = th::BridgeInput::Pixels(viewY),
                             vw = th::BridgeInput::Pixels(viewWidth), vh = th::BridgeInput::Pixels(viewHeight);
  if (!w || !h || !vx || !vy || !vw || !vh) return;  // a shape the page could not have meant
  th::Screen::Set(*w, *h, {*vx, *vy, *vw, *vh});
}

EMSCRIPTEN_KEEPALIVE void th_picture(double x, double y, double width, double height) {
  const std::optional<float> px = th::BridgeInput::Pixels(x), py = th::BridgeInput::Pixels(y),
                             pw = th::BridgeInput::Pixels(width), ph = th::BridgeInput::Pixels(height);
  if (!px || !py || !pw || !ph) return;
  th::Screen::SetPicture({*px, *py, *pw, *ph});
}

// Returns 1 when a widget took the event (or the press it belongs to began on one).
EMSCRIPTEN_KEEPALIVE int th_pointer(int kind, double x, double y) {
  th::WasmSession& s = S();
  const std::optional<ScenePoint> at = PointOnScene(x, y);
  if (!at) return 0;
  th::Scene& scene = at->scene;
  const Vec2 p = at->p;
  th::PointerInput& world = s.engine->pointer;
  int took = 0;
  th::Guarded([&] {
    switch (kind) {
      case 0:  // down
        if (s.widgets.FingerDown(scene, p)) {
          s.pointerOnWidget = true;
          took = 1;
        } else {
          s.pointerOnWorld = true;
          world.Down(p);
        }
        break;
      case 1:  // move
        if (s.pointerOnWidget) {
          s.widgets.FingerMove(scene, p);
          took = 1;
        } else {
          world.MoveTo(p);
        }
        break;
      case 2:  // up
      case 3:  // cancel: the finger left the page or the browser took the gesture
        if (s.pointerOnWidget) {
          s.widgets.FingerUp(scene, p, kind == 3);
          took = 1;
        } else if (s.pointerOnWorld) {
          world.Up(p);
        }
        s.pointerOnWidget = s.pointerOnWorld = false;
        break;
      default:
        break;
    }
  });
  return took;
}

// Pointer events on one widget by id, whatever lies on top of it (tools and tests).
EMSCRIPTEN_KEEPALIVE double th_widget_at(double x, double y) {
  const std::optional<ScenePoint> at = PointOnScene(x, y);
  if (!at) return 0;
  GameObject* hit = th::WidgetInput::WidgetAt(at->scene, at->p);
  return hit ? static_cast<double>(th::FrameSnapshot::IdOf(hit->id())) : 0;
}

EMSCRIPTEN_KEEPALIVE int th_widget_pointer(int kind, double id) {
  GameObject* widget = th::FrameSnapshot::Resolve(id);
  if (!widget || !LoadedScene()) return 0;
  bool done = false;
  th::Guarded([&] {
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

// What a press at a screen point would reach, without pressing: the page shows hover and the
// pointer cursor over it, and a key presses a widget only where a tap on it would land.
EMSCRIPTEN_KEEPALIVE double th_control_at(double x, double y) {
  const std::optional<ScenePoint> at = PointOnScene(x, y);
  if (!at) return 0;
  double id = 0;
  th::Guarded([&] {
    GameObject* target = th::WidgetInput::ReactingAt(at->scene, at->p);
    id = target ? static_cast<double>(th::FrameSnapshot::IdOf(target->id())) : 0;
  });
  return id;
}

// What the button a tap at a screen point lands on would do, for the page's answer to the tap
// (a click, or a buzz and a shake): 0 no button there; 1 a button that acts; 2 a button that
// cannot be used now; plus 4 when the point is in a list, where the press may become a scroll.
EMSCRIPTEN_KEEPALIVE int th_tap_target(double x, double y) {
  const std::optional<ScenePoint> at = PointOnScene(x, y);
  if (!at) return 0;
  int answer = 0;
  th::Guarded([&] {
    GameObject* target = th::WidgetInput::ReactingAt(at->scene, at->p);
    const th::Button* button = target ? target->GetComponent<th::Button>() : nullptr;
    if (!button) return;
    answer = button->interactable && button->enabled() ? 1 : 2;
    if (th::WidgetInput::ListAt(at->scene, at->p)) answer |= 4;
  });
  return answer;
}

// 1 while the game's sound effects play (the sound setting is on and no advertisement silences
// them), else 0: the page's own tap sounds follow the same setting.
EMSCRIPTEN_KEEPALIVE int th_sound_on() {
  if (!LoadedScene()) return 0;
  const th::SoundManager* sound = th::SoundManager::Instance.get();
  return sound && sound->canPlaySound ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void th_drag(double dx) {
  const std::optional<float> pixels = th::BridgeInput::Pixels(dx);
  if (S().engine && pixels) S().engine->pointer.AddHorizontalDrag(*pixels);
}

// The mouse wheel over the widgets: a list under the point scrolls by dy reference pixels (its
// content up when positive). Returns 1 when a list took it; else the page scrolls the view.
EMSCRIPTEN_KEEPALIVE int th_wheel(double x, double y, double dy) {
  const std::optional<ScenePoint> at = PointOnScene(x, y);
  const std::optional<float> pd = th::BridgeInput::Pixels(dy);
  if (!at || !pd) return 0;
  bool took = false;
  th::Guarded([&] { took = th::WidgetInput::WheelAt(at->scene, at->p, *pd); });
  return took ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void th_scroll(double d) {
  const std::optional<float> notches = th::BridgeInput::Pixels(d);
  if (S().engine && notches) S().engine->pointer.AddScroll(*notches);
}

EMSCRIPTEN_KEEPALIVE void th_ad_finish(int watched) {
  if (S().engine) S().engine->ads.FinishShown(watched != 0);
}

EMSCRIPTEN_KEEPALIVE const char* th_frame() {
  static const std::string none = "null";
  if (!S().engine) return none.c_str();
  return S().snapshot.Write(*S().engine).data();  // followed by a NUL
}

EMSCRIPTEN_KEEPALIVE const char* th_frame_describe() {
  static const std::string none = "null";
  if (!S().engine) return none.c_str();
  return S().snapshot.Describe(*S().engine).data();
}

// Pointers are 32-bit offsets into the module's memory, where the page reads the buffers.
EMSCRIPTEN_KEEPALIVE const uint32_t* th_frame_binary(int whole) {
  static uint32_t header[6];
  if (!S().engine) return nullptr;
  th::FrameSnapshot::Binary b = S().snapshot.WriteBinary(*S().engine, whole != 0);
  header[0] = 2;
  header[1] = b.models;
  header[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b.floats));
  header[3] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b.ids));
  header[4] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b.text.data()));
  header[5] = static_cast<uint32_t>(b.text.size());
  return header;
}

EMSCRIPTEN_KEEPALIVE const char* th_events(double after) {
  th::WasmSession& s = S();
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

EMSCRIPTEN_KEEPALIVE void th_shutdown() { th::EndGame(); }

EMSCRIPTEN_KEEPALIVE int th_save_state() {
  th::WasmSession& s = S();
  if (!s.engine) return 2;
  const th::SaveStore& save = s.engine->save;
#ifdef __EMSCRIPTEN__  // natively there is no browser storage, and no backend to ask
  if (s.saveBackend && s.saveBackend->TakenByAnotherTab()) return 4;
#endif
  if (!save.Writable()) return 2;
  if (save.WriteFailing()) return 1;
#ifdef __EMSCRIPTEN__
  if (s.saveBackend && s.saveBackend->InMemory()) return 3;
#endif
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* th_save_problem() {
  static std::string problem;
  problem = S().engine ? S().engine->save.Problem() : "";
  return problem.c_str();
}

EMSCRIPTEN_KEEPALIVE void th_save_release() {
  if (S().engine) S().engine->save.StopWriting("another tab has taken over the game");
}

EMSCRIPTEN_KEEPALIVE const char* th_save_export() {
  ExportedSave() = S().engine ? S().engine->save.Contents() : "";
  return ExportedSave().c_str();
}

EMSCRIPTEN_KEEPALIVE int th_save_export_length() { return static_cast<int>(ExportedSave().size()); }

// An imported file must be whole: unlike a save damaged in place, the player still holds the
// file, so nothing is gained by taking part of it.
EMSCRIPTEN_KEEPALIVE int th_save_check(const char* bytes, int length) {
  return th::SaveFileFormat::Decode(Bytes(bytes, length)).Damaged() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int th_save_import(const char* bytes, int length) {
  th::WasmSession& s = S();
  if (!s.engine) return 2;
  const th::SaveFileContents contents = th::SaveFileFormat::Decode(Bytes(bytes, length));
  if (contents.Damaged()) return 1;
  return s.engine->save.ReplaceAll(contents.entries) ? 0 : 2;
}


EMSCRIPTEN_KEEPALIVE int th_client_request() {
  const int request = S().clientRequest;
  S().clientRequest = 0;
  return request;
}

}  // extern "C"
