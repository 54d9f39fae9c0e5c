/*
 * Loads the unlock and equip flags from the save into two arrays as long as the name list, and
 * drives the cards that run on timers. The arrays must be sized before the two loaders run,
 * because each loader loops over its own array's length.
 */
#include "cards/CardManager.h"

#include "platform/Engine.h"
#include "platform/WidgetAccess.h"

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

void CardManager::DeathRayRoutine() {
  if (!IsActive(16)) return;
  const float step = Time().fixedDeltaTime();
  deathRayOnTime += step;
  // Once deathRayOnTime reaches its limit it is left there, so each later step passes this line
  // and adds to deathRayDelay. With limits of 3 and 12, both counters restart only when the delay
  // reaches 12.
  if (deathRayOnTime < deathRayTimeMax) return;
  SetShown(deathRay, false);
  deathRayDelay += step;
  if (deathRayDelay >= deathRayDelayMax) {
    deathRayOnTime = 0;
    deathRayDelay = 0;
    SetShown(deathRay, true);
  }
}

Routine CardManager::AnkhShieldRoutine() {
  canUseAnkhPower = false;
  ankhShielded = true;
  SetShown(ankhShield, true);
  co_await WaitForSeconds(10);
  SetShown(ankhShield, false);
  ankhShielded = false;
}

void CardManager::CapacitorOn() {
  usingCapacitorPower = true;
  SetShown(capacitorFX, true);
}

void CardManager::CapacitorOff() {
  usingCapacitorPower = false;
  SetShown(capacitorFX, false);
}

Routine CardManager::StartCapacitorAfterDelay() {
  co_await WaitForSeconds(25);
  CapacitorOn();
}

}  // namespace th
