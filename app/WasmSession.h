#pragma once
// The game the page plays in the WebAssembly build, shared by the bridge's exports
// (app/wasm_bridge.cpp) and the tools' ones (app/wasm_tools.cpp).
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
// Built natively only for the bridge's fuzz target and tests (fuzz/BridgeCallsInput.cpp), with
// the data from the sources.
#define EMSCRIPTEN_KEEPALIVE
#endif
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/BrowserSaveBackend.h"
#include "app/RunJournal.h"
#include "app/SessionRebuild.h"
#include "platform/FrameSnapshot.h"
#include "platform/Engine.h"
#include "platform/WidgetInput.h"

namespace th {

// What the page is playing: the engine with the game, and where the pointer went down.
struct WasmSession {
  std::unique_ptr<Engine> engine;
  WidgetInput widgets;
  FrameSnapshot snapshot;
  unsigned games = 0;            // counts th_init calls: what was made for one game is not reused
  bool pointerOnWidget = false;  // the press began over a widget (it never reaches the world)
  bool pointerOnWorld = false;
  BrowserSaveBackend* saveBackend = nullptr;  // owned by the engine's save store
  int clientRequest = 0;                      // th_client_request
  std::unique_ptr<RunJournal> journal;        // what the page keeps of the run (th_journal_*)
  std::unique_ptr<SessionRebuild> rebuild;    // a kept run being rebuilt (th_resume_*)
  int sceneLoads = 0;                         // of this engine: a second one is the game's reload
  // Runs a command a kept log noted (a script line): the tools build sets it; the page's core
  // runs none, and a log that holds one cannot be rebuilt there.
  std::function<void(const std::string&)> runCommand;
  std::string inbox;  // text the page hands over in place (th_buffer)
  std::string error;
  std::string text;  // answers that outlive the call (events, script output)
};

WasmSession& S();

// The scene of the game the page plays, none before th_init.
inline Scene* LoadedScene() { return S().engine ? S().engine->loop.scene() : nullptr; }
// The engine the page plays on: none before th_init, nor while a kept run is rebuilt in it (the
// rebuild alone advances it then).
inline Engine* PlayedEngine() { return S().rebuild ? nullptr : S().engine.get(); }

// Starts the page's game (app/wasm_session.cpp): a fresh engine over the browser's storage with
// scene "Game" loaded and its session journaled, or, with `rebuild`, the engine a kept run is
// rebuilt in (its seed, its save at the start held). 0, or 1 with the session's error.
// `carried`: the progress of the engine before (after a run), played on from instead of the
// storage's copy, which may lag behind it; `unsaved` when the storage had refused part of it.
int StartGame(uint64_t seed, SessionRebuild* rebuild, const std::string* carried = nullptr, bool unsaved = false);
// After the game reloaded its scene following a run: a fresh engine takes over, on the same progress.
// 0, or 1 with the session's error (no game runs then).
int StartAfresh();
// Ends the game, with its journal and any rebuild under way (th_shutdown; every start begins so).
void EndGame();

// Runs `fn`; an exception it throws is kept as the session's error and printed. 0 or 1.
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

}  // namespace th
