/*
 * Refits the grid on each late update: measures the page, derives the columns, then writes
 * position and width into each row's widget, found through cached slots.
 */
#include "content/UpgradeGridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Widget.h"

namespace th {

Widget* UpgradeGridLayout::WidgetOf(GameObject* o, Found& found) {
  // Slots follow visiting order, so hiding a group shifts later rows onto other slots; the id
  // check catches that.
  if (found.object != o->id() || !found.widget) {
    found.object = o->id();
    found.widget = o->GetComponent<Widget>();
  }
  return found.widget;
}

void UpgradeGridLayout::LateUpdate() {
  auto* page = WidgetOf(gameObject(), page_);
  if (!page) return;
  const float width = page->ScreenRect().width;
  // A width of 1080 gives 3 columns of 360; the minimum of 1 prevents division by zero.
  const int columns = std::max(1, static_cast<int>(std::floor(width / kCellWidth)));
  const float cell = width / static_cast<float>(columns);
  int n = 0;
  int seen = 0;
  for (GameObject* group : gameObject()->children()) {
    if (!group->activeSelf() || group->destroyed()) continue;
    for (GameObject* row : group->children()) {
      if (rows_.size() <= static_cast<size_t>(seen)) rows_.resize(static_cast<size_t>(seen) + 1);
      Widget* w = WidgetOf(row, rows_[static_cast<size_t>(seen++)]);
      // Uses up a slot but no cell.
      if (!w) continue;
      const int column = n % columns;
      const int line = n / columns;
      w->anchoredPosition = {cell * static_cast<float>(column), -kCellHeight * static_cast<float>(line)};
      w->sizeDelta.x = cell;
      ++n;
    }
  }
}

}  // namespace th
