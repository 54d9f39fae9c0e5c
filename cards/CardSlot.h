#pragma once
// The record on one active slot of the card screen: which slot it is, whether a
// card sits in it and which one. The card screen keeps it in step with the
// slot's saved records.
#include "platform/Component.h"

namespace th {

class CardSlot : public Component {
 public:
  int slotID = 0;          // the slot's index in the row
  int slotFillStatus = 0;  // 1 while a card sits in the slot
  int currentCardID = -1;  // the card in the slot; -1 once it has been taken out

  const char* ClassName() const override { return "CardSlot"; }
};

}  // namespace th
