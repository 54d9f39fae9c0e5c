#pragma once
// Lets a created popup close itself: its close button removes the popup with
// everything under it.
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"

namespace th {

class ClosePanel : public Component {
 public:
  Ref<GameObject> btnClose;

  const char* ClassName() const override { return "ClosePanel"; }
  void Start() override;
  void DestroyPanel();
};

}  // namespace th
