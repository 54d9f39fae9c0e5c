#include "upgrades/PanelLowering.h"

#include "platform/Tweens.h"
#include "platform/Widget.h"
#include "platform/WidgetAccess.h"

namespace th {

void PanelLowering::Start() {
  Bind(handle, [this] { BtnToggle(); });
  for (const Ref<GameObject>& tab : tabs) Bind(tab, [this] { Raise(); });
}

void PanelLowering::BtnToggle() { SlideTo(!lowered); }

void PanelLowering::Raise() {
  if (lowered) SlideTo(false);
}

void PanelLowering::SlideTo(bool down) {
  GameObject* c = content.get();
  Widget* w = c ? c->GetComponent<Widget>() : nullptr;
  if (!w) return;
  lowered = down;
  // The panel's height follows the screen's: measured now, not at build time.
  const float drop = down ? w->ScreenRect().height - stripHeight : 0.0f;
  Tweens::AnchorPosY(w, -drop, kSlideSeconds).SetRealTime();
  // The handle rides on the content's top edge.
  GameObject* h = handle.get();
  if (Widget* hw = h ? h->GetComponent<Widget>() : nullptr) {
    if (!handleRaisedY_) handleRaisedY_ = hw->anchoredPosition.y;
    Tweens::AnchorPosY(hw, *handleRaisedY_ - drop, kSlideSeconds).SetRealTime();
  }
}

}  // namespace th
