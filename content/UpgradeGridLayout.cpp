#include "content/UpgradeGridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Widget.h"

namespace th {

void UpgradeGridLayout::LateUpdate() {
  auto* page = gameObject()->GetComponent<Widget>();
  if (!page) return;
  const float width = page->ScreenRect().width;
  const int columns = std::max(1, static_cast<int>(std::floor(width / kCellWidth)));
  const float cell = width / static_cast<float>(columns);
  int n = 0;
  for (GameObject* group : gameObject()->children()) {
    if (!group->activeSelf() || group->destroyed()) continue;
    for (GameObject* row : group->children()) {
      Widget* w = row->GetComponent<Widget>();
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
