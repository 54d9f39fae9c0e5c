#pragma once
// A handle to one running tween, with its options. The tween itself lives in
// its scene's TweenRunner; the handle names it by slot and serial, so a handle
// kept after the tween ended (or after its scene was unloaded) is simply
// inactive and its calls do nothing.
//
// Options chain on the handle returned by the functions of Tweens.h:
//   Tweens::MoveY(drop, 2, 0.2f).SetRelative().SetDelay(0.85f).SetLoops(2, LoopType::Yoyo)
//       .OnComplete([] { ... });
// Defaults: no delay, one play, ease OutQuad, game time, absolute target.
// The delay and relative flag matter only until the tween starts (when its
// delay has passed and it captures its start value); the others may change any time.
#include <cstdint>
#include <functional>

#include "platform/Ease.h"

namespace th {

class TweenRunner;
struct TweenRecord;

enum class LoopType : uint8_t {
  Restart,  // every play runs from the start value to the target
  Yoyo,     // plays alternate: to the target, back to the start, ...
};

class Tween {
 public:
  Tween() = default;

  // Waits this many seconds (on the tween's clock) before starting.
  Tween& SetDelay(float seconds);
  // Plays `count` times in all (-1: for ever, 0 counts as 1). With Yoyo an even
  // count ends back at the start value: "to 1.1 and back once" is (2, Yoyo).
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetEase(Ease ease);
  // The target is an offset from the start value (a rotation target is turned
  // further by, about the object's own axes).
  Tween& SetRelative(bool relative = true);
  // Runs on real seconds, also while the game is paused, instead of game time.
  Tween& SetRealTime(bool realTime = true);
  // Called once, after the last play. Never called for a tween that is killed,
  // whose target is destroyed, or that loops for ever.
  Tween& OnComplete(std::function<void()> fn);

  // Still waiting or playing.
  bool IsActive() const;
  // Ends the tween where it stands, without its completion.
  void Kill();

 private:
  friend class TweenRunner;
  Tween(uint32_t runner, uint32_t slot, uint32_t serial) : runner_(runner), slot_(slot), serial_(serial) {}
  TweenRecord* Find() const;

  uint32_t runner_ = 0;  // 0: no tween
  uint32_t slot_ = 0;
  uint32_t serial_ = 0;
};

}  // namespace th
