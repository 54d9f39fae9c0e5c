#include "cards/CollectionSlot.h"

#include "cards/CardManager.h"
#include "cards/CardPanel.h"
#include "platform/GameObject.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"

namespace th {

void CollectionSlot::OnPointerDown() {
  // A second finger-down without a lift in between starts the hold again.
  CancelHold();
  pendingPress_ = Invoke(holdTime, [this] {
    pendingPress_ = {};
    OnLongPress();
  });
}

void CollectionSlot::OnPointerUp() { CancelHold(); }
void CollectionSlot::OnPointerExit() { CancelHold(); }

void CollectionSlot::CancelHold() {
  if (pendingPress_) CancelInvoke(pendingPress_);
  pendingPress_ = {};
}

void CollectionSlot::OnLongPress() {
  // A copy: a listener may change the list.
  const std::vector<std::function<void()>> listeners = onLongPress;
  for (const auto& fn : listeners) {
    if (fn) fn();
  }
  CardPanel* panel = CardPanel::instance.get();
  CardManager* cards = CardManager::instance.get();
  if (!panel || !cards) return;

  SetShown(panel->panelCardInfo, true);
  if (GameObject* info = panel->panelCardInfo.get()) {
    // A press that comes while the last pulse still runs starts from the rest size again.
    Tweens::Kill(info);
    info->SetLocalScale(Vec3::One());
    Tweens::Scale(info, 1.05f, 0.15f).SetLoops(2, LoopType::Yoyo);
  }
  SetSprite(panel->imgCard, CardPanel::EntryOf(cards->cardImg, collectionID));
  SetText(panel->txtCardName, CardPanel::EntryOf(cards->cardName, collectionID));
  SetText(panel->txtCardRarity, CardPanel::EntryOf(cards->cardTypeStr, collectionID));
  SetText(panel->txtCardDetail, CardPanel::EntryOf(cards->cardDesc, collectionID));
}

}  // namespace th
