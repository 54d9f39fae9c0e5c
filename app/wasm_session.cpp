// The page's game as a session of the core: starting one (fresh at the page's load, afresh after
// each run, or rebuilt from a kept run), the journal that keeps a run so that it survives a reload,
// and the rebuild that goes on with a kept run. Part of the bridge (app/wasm_bridge.cpp lists
// every export); apart from the frame's code, and built for size, since none of it runs per frame.
#ifndef TH_BRIDGE_DATA_DIR
#define TH_BRIDGE_DATA_DIR "/data"
#endif

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/BrowserSaveBackend.h"
#include "app/RunJournal.h"
#include "app/SessionRebuild.h"
#include "app/WasmSession.h"
#include "content/DataLoader.h"
#include "content/GameScene.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HeldSaveBackend.h"
#include "platform/Log.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Scene.h"
#include "platform/SceneDigest.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"

namespace {

using th::GameObject;
using th::LoadedScene;
using th::S;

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

// The settings buttons whose work is the page's (files are the page's business): a press is
// handed to the page through th_client_request.
void BindClientButtons() {
  th::Scene* scene = LoadedScene();
  if (!scene) return;
  const std::pair<const char*, int> buttons[] = {{"btnExportSave", 1}, {"btnImportSave", 2}};
  for (const auto& [name, request] : buttons) {
    GameObject* o = scene->FindObject(name);
    auto* button = o ? o->GetComponent<th::Button>() : nullptr;
    if (button) button->AddListener([request = request] { S().clientRequest = request; });
  }
}


std::unique_ptr<th::SaveBackend> BrowserSave() {
#ifdef __EMSCRIPTEN__
  auto backend = std::make_unique<th::BrowserSaveBackend>();
  S().saveBackend = backend.get();
  return backend;
#else
  return std::make_unique<th::MemorySaveBackend>();  // natively, for the fuzz target
#endif
}

// Analytics events go to the console as they are reported, and the game's debug lines to the
// error stream; not while a kept run is rebuilt: the page printed them once.
void ConsoleEvents(bool on) {
  static th::Log::Sink kept;
  static bool quiet = false;
  if (!on && !quiet) kept = th::Log::SetSink([](const std::string&) {});
  if (on && quiet) th::Log::SetSink(kept);
  quiet = !on;
  if (on) {
    S().engine->events.SetConsole([](const std::string& line) { std::printf("event %s\n", line.c_str()); });
  } else {
    S().engine->events.SetConsole({});
  }
}

// A fresh engine over the browser's storage with the game registered; with `rebuild`, the engine
// of the kept run instead (its seed, its save at the start, every write held until it is checked).
// `carried`: the progress of the engine before, which the new one plays on from (it holds what a
// full storage could not take yet).
// What the storage refused (`unsaved`) is written again at once.
void MakeEngine(uint64_t seed, th::SessionRebuild* rebuild, const std::string* carried, bool unsaved) {
  th::WasmSession& s = S();
  th::EndGame();
  ++s.games;
  // What the binary frame remembers of the last game's widgets and names must not stand for the
  // new game's objects, which may reuse their slots.
  s.snapshot = th::FrameSnapshot();
  s.error.clear();
  s.widgets = th::WidgetInput();
  s.clientRequest = 0;
  s.sceneLoads = 0;
  th::GameData data = th::LoadGameData(TH_BRIDGE_DATA_DIR);
  std::unique_ptr<th::SaveBackend> backend = BrowserSave();
  if (rebuild) backend = rebuild->Save(std::move(backend));
  if (carried) {
    auto held = std::make_unique<th::HeldSaveBackend>(std::move(backend), *carried);
    std::string error;
    if (unsaved) held->Store(*carried, error);
    held->Release(error);  // refused again: the next change tries once more
    backend = std::move(held);
  }
  s.engine = std::make_unique<th::Engine>(std::move(backend), rebuild ? rebuild->seed() : seed);
  s.engine->loop.afterSceneLoad.push_back(BindClientButtons);
  s.engine->loop.afterSceneLoad.push_back([] { ++S().sceneLoads; });
  ApplyAdSettings(s.engine->ads, data.scene.adService);
  ConsoleEvents(rebuild == nullptr);
  th::RegisterGameScene(s.engine->loop, data);
}

}  // namespace

namespace th {

void EndGame() {
  WasmSession& s = S();
  s.journal.reset();  // before its engine: the log notes nothing of an engine going away
  s.rebuild.reset();
  s.engine.reset();
  s.saveBackend = nullptr;
  s.pointerOnWidget = s.pointerOnWorld = false;
}

int StartGame(uint64_t seed, th::SessionRebuild* rebuild, const std::string* carried, bool unsaved) {
  return th::Guarded([&] {
    MakeEngine(seed, rebuild, carried, unsaved);
    if (rebuild) return;  // the kept log loads the scene itself
    th::WasmSession& s = S();
    // The session is journaled from its first moment, so that a run started in it can be kept.
    s.journal = std::make_unique<th::RunJournal>(*s.engine);
    if (!s.engine->loop.LoadScene(th::kGameSceneName)) throw std::runtime_error("scene \"Game\" is not registered");
  });
}

// The game reloaded its scene after a run: a fresh engine takes over (same storage, a seed drawn
// from the last one), so that the next run's journal begins with a session of its own.
int StartAfresh() {
  th::SaveStore& save = S().engine->save;
  save.Flush();
  const std::string progress = save.Contents();
  const bool unsaved = save.HasUnsavedChanges();
  return StartGame(S().engine->random.NextU32(), nullptr, &progress, unsaved);
}

}  // namespace th

namespace {

// A finger that was on the screen when the page went away has lifted, and the battle waits paused.
void SettleAfterRebuild() {
  th::WasmSession& s = S();
  if (th::GameObject* held = s.widgets.pressed()) s.widgets.PointerExit(held);
  if (s.engine->pointer.held()) s.engine->pointer.Up(s.engine->pointer.position());
}

// Pauses the battle as its pause button does, when the button could be pressed now.
bool PauseBattle() {
  th::UIManager* ui = th::UIManager::instance.get();
  th::GameManager* gm = th::GameManager::instance.get();
  if (!ui || !gm || !gm->isGameStart || ui->paused) return false;
  th::GameObject* button = ui->btnPause.get();
  if (!button || !button->activeInHierarchy()) return false;
  return S().widgets.Press(button);
}

}  // namespace

extern "C" {

// The run the page keeps (app/RunJournal.h). After every frame the page asks th_journal_due(hidden):
// 0 nothing to keep, 1 keep: th_journal_take() is the log written since the last take (whole
// lines), th_journal_digest() the digest of the state at its end and th_journal_wave() the wave
// shown; 2 the run ended: clear what is kept. `hidden` 1 when the page is going away.
EMSCRIPTEN_KEEPALIVE int th_journal_due(int hidden) {
  th::WasmSession& s = S();
  if (!s.journal || !th::PlayedEngine()) return 0;
  switch (s.journal->AfterFrame(hidden != 0)) {
    case th::RunJournal::Due::Keep: return 1;
    case th::RunJournal::Due::Ended: return 2;
    default: return 0;
  }
}

EMSCRIPTEN_KEEPALIVE const char* th_journal_take() {
  th::WasmSession& s = S();
  s.text = s.journal ? s.journal->Take() : "";
  return s.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* th_journal_digest() {
  static std::string digest;
  th::WasmSession& s = S();
  digest = s.engine ? th::SceneDigest::Of(*s.engine) : "";
  return digest.c_str();
}

EMSCRIPTEN_KEEPALIVE int th_journal_wave() { return S().journal ? S().journal->Wave() : 0; }

// Games started so far (th_init, the fresh engine after a run, a rebuilt run): a new one's first
// frame must be read whole.
EMSCRIPTEN_KEEPALIVE int th_games() { return static_cast<int>(S().games); }

// Pauses the battle as the pause button would (the page went out of sight): 1 when it paused now.
EMSCRIPTEN_KEEPALIVE int th_pause_battle() {
  if (!th::PlayedEngine()) return 0;
  int paused = 0;
  th::Guarded([&] { paused = PauseBattle() ? 1 : 0; });
  return paused;
}

// Rebuilding a kept run: th_resume_begin(log) with the kept log (ending "end DIGEST"), 0 or 1 with
// th_error(); then th_resume_step(work) until it answers 1 (the share done, below 1, while it
// plays; -1 when the log does not fit this build); then th_resume_finish(): 0 the run goes on from
// where it was, paused, its journal carried on; 1 it does not come to its digest (th_error says
// how), nothing was written and no game runs: start one with th_init.
// Room for `bytes` of text the page writes in place (and a NUL after them); the next call reads it.
// Null, and nothing to write into, for more than 64 MiB (or a length that is no number of bytes).
EMSCRIPTEN_KEEPALIVE char* th_buffer(double bytes) {
  std::string& inbox = S().inbox;
  if (!(bytes >= 0 && bytes <= 64.0 * 1024 * 1024)) {
    inbox.clear();
    return nullptr;
  }
  inbox.assign(static_cast<size_t>(bytes) + 1, '\0');
  return inbox.data();
}

EMSCRIPTEN_KEEPALIVE int th_resume_begin(const char* log) {
  th::WasmSession& s = S();
  th::EndGame();
  return th::Guarded([&] {
    if (!log) throw std::invalid_argument("no kept run was handed over (longer than the core takes?)");
    auto rebuild = std::make_unique<th::SessionRebuild>(log);
    MakeEngine(0, rebuild.get(), nullptr, false);
    s.rebuild = std::move(rebuild);
  });
}

EMSCRIPTEN_KEEPALIVE double th_resume_step(double work) {
  th::WasmSession& s = S();
  if (!s.rebuild || !s.engine) return -1;
  bool done = false;
  const int rc = th::Guarded([&] {
    const double w = work >= 1 && work <= 1e9 ? work : 1e9;
    done = s.rebuild->Play(*s.engine, s.widgets, [&s](const std::string& command) {
      if (!s.runCommand) throw std::runtime_error("this core runs no command: " + command);
      s.runCommand(command);
    }, static_cast<int64_t>(w));
  });
  if (rc != 0) return -1;
  return done ? 1 : std::min(s.rebuild->progress(), 0.999);
}

EMSCRIPTEN_KEEPALIVE int th_resume_finish() {
  th::WasmSession& s = S();
  if (!s.rebuild || !s.engine) return 1;
  const int rc = th::Guarded([&] {
    if (!s.rebuild->played()) throw std::runtime_error("the kept run was not played to its end");
    const std::string problem = s.rebuild->Check(th::SceneDigest::Of(*s.engine));
    if (!problem.empty()) throw std::runtime_error(problem);
    std::string error;
    s.rebuild->Release(error);  // a refused write is tried again with the next change
    s.journal = std::make_unique<th::RunJournal>(*s.engine, s.rebuild->body());
    s.rebuild.reset();
    ConsoleEvents(true);
    SettleAfterRebuild();
    PauseBattle();
  });
  if (rc != 0) {
    // Dropped unwritten: the progress in the storage stays as it was.
    const std::string why = s.error;
    ConsoleEvents(true);
    th::EndGame();
    s.error = why;
  }
  return rc;
}

// A snapshot of the whole core, which the page keeps beside the journal (web/src/runSnapshot.ts)
// so that a long run comes back from it and replays only the log after it. Taken between exports
// (the C++ stack is empty then): the linear memory up to the allocator's top, which holds
// everything that changes (the heap, the statics, the journal itself). After a journal take,
// th_snapshot_due(hidden) is the bytes of log kept so far when one should be taken now (0 not
// now); th_snapshot_wanted() 1 when one would be due at the next take (the page keeps the journal
// at an idle moment then, and takes it); th_memory_used() the bytes to copy.
EMSCRIPTEN_KEEPALIVE double th_snapshot_due(int hidden) {
  th::WasmSession& s = S();
  if (!s.journal || !th::PlayedEngine()) return 0;
  return static_cast<double>(s.journal->SnapshotDue(hidden != 0));
}

EMSCRIPTEN_KEEPALIVE int th_snapshot_wanted() {
  th::WasmSession& s = S();
  return s.journal && th::PlayedEngine() && s.journal->SnapshotWanted() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double th_memory_used() { return static_cast<double>(reinterpret_cast<uintptr_t>(sbrk(0))); }

// Makes the memory at least `bytes` long, for a snapshot to be copied in: 1, or 0 when it cannot grow.
EMSCRIPTEN_KEEPALIVE int th_memory_room(double bytes) {
#ifdef __EMSCRIPTEN__
  if (!(bytes >= 0 && bytes <= 2147483648.0)) return 0;
  const size_t want = static_cast<size_t>(bytes);
  return want <= emscripten_get_heap_size() || emscripten_resize_heap(want) ? 1 : 0;
#else
  return bytes >= 0 && bytes <= 64.0 * 1024 * 1024 ? 1 : 0;
#endif
}

// The page has put a snapshot back into the memory, standing at `offset` bytes of the kept `log`
// (ending "end DIGEST", handed over through th_buffer): the rest of the log is rebuilt on it with
// th_resume_step and th_resume_finish, as a whole rebuild is, every write held until the digest is
// right. 0, or 1 with th_error(): the page then puts the memory it had before back and rebuilds
// from the whole log instead.
EMSCRIPTEN_KEEPALIVE int th_resume_from_snapshot(const char* log, double offset) {
  th::WasmSession& s = S();
  return th::Guarded([&] {
    if (!log) throw std::invalid_argument("no kept run was handed over (longer than the core takes?)");
    if (!s.engine || !s.journal || s.rebuild) throw std::runtime_error("the snapshot holds no run being played");
    if (!(offset >= 0 && offset <= 1e12)) throw std::invalid_argument("the snapshot stands nowhere in the kept log");
    auto rebuild = std::make_unique<th::SessionRebuild>(log);
    rebuild->StartAt(static_cast<size_t>(offset));
    // The journal is carried on by the rebuild (th_resume_finish) from the kept log itself.
    s.journal.reset();
    // This page's storage, held: the snapshot's backend answered to the page that took it.
    s.engine->save.ReplaceBackend(rebuild->Save(BrowserSave()));
    // A new game for the page: its first frame is read whole, and nothing of the frame the page
    // before was handed stands for this one.
    ++s.games;
    s.snapshot = th::FrameSnapshot();
    s.error.clear();
    s.clientRequest = 0;
    ConsoleEvents(false);
    s.rebuild = std::move(rebuild);
  });
}

}  // extern "C"
