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

void ClosePanel::DestroyPanel() { scene().Destroy(gameObject()); }

}  // namespace th
