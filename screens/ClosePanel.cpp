#include "screens/ClosePanel.h"

#include "platform/Scene.h"
#include "platform/WidgetAccess.h"

namespace th {

void ClosePanel::Start() {
  // The button may outlive the popup (it need not sit under it): a handle, not a pointer.
  Bind(btnClose, [self = Ref<ClosePanel>(this)] {
    if (self) self->DestroyPanel();
  });
}

void ClosePanel::DestroyPanel() {
  if (closed_) return;
  closed_ = true;
  scene().Destroy(gameObject());
  std::function<void()> next = std::move(onClosed);
  onClosed = nullptr;
  if (next) next();
}

}  // namespace th
