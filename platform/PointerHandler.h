#pragma once
// Pointer events on a widget: down, up and exit (the finger left it), for
// components that react to holds rather than clicks. A component that wants
// them derives from PointerHandler.
#include "platform/Component.h"

namespace th {

class PointerHandler : public Component {
 public:
  using Component::Component;
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerExit() {}
};

}  // namespace th
