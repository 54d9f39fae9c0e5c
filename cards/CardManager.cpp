#include "cards/CardManager.h"

#include "platform/Engine.h"

namespace th {

void CardManager::Awake() {
  instance = this;
  cardUnlockStatus.assign(cardName.size(), 0);
  cardActiveStatus.assign(cardName.size(), 0);
  GetCardStatus();
  GetCardActiveStatus();
  canUseAnkhPower = true;
}

void CardManager::GetCardStatus() {
  for (size_t i = 0; i < cardUnlockStatus.size(); ++i) {
    cardUnlockStatus[i] = Save().GetInt(SavedState::Indexed(cardStatusKey, static_cast<int>(i)), 0);
  }
}

void CardManager::GetCardActiveStatus() {
  for (size_t i = 0; i < cardActiveStatus.size(); ++i) {
    cardActiveStatus[i] = Save().GetInt(SavedState::Indexed(cardActiveStatusKey, static_cast<int>(i)), 0);
  }
}

}  // namespace th
