#pragma once
// One card of the collection: the card it shows, and the long press that opens
// the card's information panel. A press held for holdTime game seconds opens
// it; lifting the finger or sliding off the card before then cancels it. Works
// on locked cards too, so a player can read what a card does before owning it.
#include <functional>
#include <vector>

#include "platform/PointerHandler.h"
#include "platform/RoutineScheduler.h"

namespace th {

class CollectionSlot : public PointerHandler {
 public:
  int collectionID = 0;  // the card shown
  float holdTime = 0.45f;
  // Called on every long press, before the information panel opens.
  std::vector<std::function<void()>> onLongPress;

  const char* ClassName() const override { return "CollectionSlot"; }
  void OnPointerDown() override;
  void OnPointerUp() override;
  void OnPointerExit() override;
  // A long press: the card's information panel.
  void OnLongPress();

 private:
  void CancelHold();

  DelayedCallId pendingPress_;
};

}  // namespace th
