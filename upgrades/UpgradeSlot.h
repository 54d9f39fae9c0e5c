#pragma once
// Hold to repeat on an upgrade button: a press held for beforeHoldTime scaled
// seconds starts repeating the item's coin purchase every half scaled second
// until the finger comes up or leaves the button (or the purchase finds the
// coins gone). With the usual half second before the hold, the first repeat
// comes one scaled second after the press, on top of the button's own click.
// The panel attaches one to every buy and advertisement button; the one on an
// advertisement button repeats the coin purchase, never the advertisement.
#include <functional>
#include <vector>

#include "platform/PointerHandler.h"
#include "platform/RoutineScheduler.h"

namespace th {

class UpgradeSlot final : public PointerHandler {
 public:
  // Seconds between two repeats while held.
  static constexpr float kRepeatInterval = 0.5f;

  UpgradeSlot() : PointerHandler(kFixedStep) {}

  int slotID = 0;
  int upgradeType = 0;  // 0 attack, 1 defence, 2 utility
  float holdTime = 0;
  float beforeHoldTime = 0.5f;
  bool held = false;
  // Listeners told when repeating starts.
  std::vector<std::function<void()>> onLongPress;

  const char* ClassName() const override { return "UpgradeSlot"; }
  void FixedUpdate() override;
  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerExit() override;

  void Holding() { held = true; }
  // Fired after beforeHoldTime of holding; starts the repeats.
  void OnLongPress();

 private:
  void Release();

  DelayedCallId longPress_;
};

}  // namespace th
