#pragma once
// The game the page plays in the WebAssembly build, shared by the bridge's exports
// (app/wasm_bridge.cpp) and the tools' ones (app/wasm_tools.cpp).
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/BrowserSaveBackend.h"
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
  std::string error;
  std::string text;  // answers that outlive the call (events, script output)
};

WasmSession& S();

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
