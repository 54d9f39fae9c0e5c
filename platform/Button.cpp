#include "platform/Button.h"

namespace th {

void Button::Click() {
  // A listener may rebind this button (remove every listener, add new ones):
  // the click that is running finishes with the listeners it started with.
  std::vector<std::function<void()>> listeners = onClick_;
  for (auto& fn : listeners) {
    if (fn) fn();
  }
}

}  // namespace th
