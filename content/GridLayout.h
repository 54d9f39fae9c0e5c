#pragma once
// Places the shown children of a container in rows of equal cells, in child
// order, each row centred: the card screen's slot row and its collection,
// whose widgets the game creates and removes while it runs. It arranges once
// after the screens have built their contents, then at the end of every frame
// in which the container is shown (a few dozen children, no allocation).
#include "platform/Component.h"
#include "platform/Math.h"

namespace th {

class GridLayout : public Component {
 public:
  GridLayout() : Component(kLateFrame) {}

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int columns = 1;

  const char* ClassName() const override { return "GridLayout"; }
  // After the start-up of the screens that fill the container.
  int StartOrder() const override { return 100; }
  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }
  void Arrange();
};

}  // namespace th
