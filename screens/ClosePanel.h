#pragma once
// Lets a created popup close itself: its close button removes the popup with
// everything under it. Popups that come together wait their turn: each may name
// what comes up once it has closed.
#include <functional>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"

namespace th {

class ClosePanel : public Component {
 public:
  Ref<GameObject> btnClose;
  // Runs once, when the popup closes (the next popup of a queue comes up).
  std::function<void()> onClosed;

  const char* ClassName() const override { return "ClosePanel"; }
  void Start() override;
  void DestroyPanel();
  bool closed() const { return closed_; }

 private:
  bool closed_ = false;
};

}  // namespace th
