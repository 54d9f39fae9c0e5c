#pragma once
// The in-run upgrade panel lowered out of the way and raised again by its handle. Lowered, the
// panel's sliding content sinks until only a strip of it (the tab row) stays on screen, so the
// battle gets the room; the handle or a tab raises it again. Only the content's place changes:
// the panel's items, prices and purchases stay as they are. The slide runs on real time, so it
// moves while the game is paused.
#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"

namespace th {

class PanelLowering : public Component {
 public:
  static constexpr float kSlideSeconds = 0.25f;

  Ref<GameObject> content;  // the panel's sliding content (its child 0)
  Ref<GameObject> handle;   // the button on the panel's top edge that lowers and raises it
  std::vector<Ref<GameObject>> tabs;  // tab buttons; a press on one raises a lowered panel
  float stripHeight = 0;    // reference pixels of the content left in view while lowered
  bool lowered = false;

  const char* ClassName() const override { return "PanelLowering"; }
  void Start() override;

  // The handle's press: lowers a raised panel, raises a lowered one.
  void BtnToggle();
  void Raise();

 private:
  void SlideTo(bool down);
  // Where the handle stands while the panel is raised (read at the first slide).
  std::optional<float> handleRaisedY_;
};

}  // namespace th
