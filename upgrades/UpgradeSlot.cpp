/*
 * Turns a held press into repeated coin purchases: the press schedules a delayed call, that call
 * sets held, and each fixed step then adds up time until a repeat is due, while a release or an
 * exit clears all of it.
 */
#include "upgrades/UpgradeSlot.h"

#include "platform/Scene.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {

void UpgradeSlot::OnPointerDown() {
  if (longPress_) CancelInvoke(longPress_);
  longPress_ = Invoke(beforeHoldTime, [this] { OnLongPress(); });
}

void UpgradeSlot::OnLongPress() {
  // The call has fired, so its id is dropped and Release has nothing stale to cancel.
  longPress_ = {};
  for (auto& listener : onLongPress) listener();
  held = true;
}

void UpgradeSlot::FixedUpdate() {
  if (!held) return;
  holdTime += scene().time().fixedDeltaTime();
  if (holdTime < kRepeatInterval) return;
  holdTime = 0;
  UpgradePanelUI* panel = UpgradePanelUI::instance.get();
  if (!panel) return;
  switch (upgradeType) {
    case 2: panel->UpgradeUtil(slotID, false, false); break;
    case 1: panel->UpgradeDefense(slotID, false, false); break;
    case 0: panel->UpgradeAttack(slotID, false, false); break;
    default: break;
  }
}

void UpgradeSlot::OnPointerUp() { Release(); }
void UpgradeSlot::OnPointerExit() { Release(); }

void UpgradeSlot::Release() {
  holdTime = 0;
  held = false;
  if (longPress_) CancelInvoke(longPress_);
  longPress_ = {};
}

}  // namespace th
