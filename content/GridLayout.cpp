/*
 * Counts the shown widget children of a container, then places them, so that a row with fewer
 * cells is centred by its own width.
 */
#include "content/GridLayout.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Widget.h"

namespace th {
namespace {

bool Placed(const GameObject* child) {
  return child->activeSelf() && !child->destroyed() && child->GetComponent<Widget>() != nullptr;
}

}  // namespace

void GridLayout::Arrange() {
  GameObject* self = gameObject();
  const auto* container = self->GetComponent<Widget>();
  // A column count below 1 would divide by zero further down.
  if (!container || columns < 1) return;
  const float width = container->ScreenRect().width;
  int count = 0;
  for (const GameObject* child : self->children()) count += Placed(child);

  int index = 0;
  for (GameObject* child : self->children()) {
    if (!Placed(child)) continue;
    const int row = index / columns;
    const int column = index % columns;
    // With 5 children in 3 columns, row 1 holds min(3, 5 - 3) = 2 cells; at cell width 100 and
    // spacing 10 it is 210 wide and starts at x = 95 in a 400 wide container.
    const int inRow = std::min(columns, count - row * columns);
    const float rowWidth = static_cast<float>(inRow) * cellSize.x + static_cast<float>(inRow - 1) * spacing.x;
    auto* w = child->GetComponent<Widget>();
    w->anchorMin = w->anchorMax = w->pivot = Vec2{0, 1};
    w->sizeDelta = cellSize;
    w->anchoredPosition = {(width - rowWidth) / 2 + static_cast<float>(column) * (cellSize.x + spacing.x),
                           -static_cast<float>(row) * (cellSize.y + spacing.y)};
    ++index;
  }
}

}  // namespace th
