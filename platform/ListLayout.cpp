/*
 * Lays a list out in two passes over one walk of its shown entries: the first adds up line heights
 * and bounds the offset, the second writes positions from that offset. Scrolling shifts the offset
 * and arranges again. Without a widget of its own the list is left as it stands.
 */
#include "platform/ListLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/InputLog.h"
#include "platform/Widget.h"

namespace th {
namespace {

bool Placed(const GameObject* o) { return o->activeSelf() && !o->destroyed(); }

}  // namespace

void ListLayout::Awake() {
  if (auto* w = gameObject()->GetComponent<Widget>()) w->clipChildren = true;
}

Widget* ListLayout::WidgetOf(const GameObject* o, Found& found) {
  // A null result is looked up again on the next pass; a found widget is reused while the slot
  // holds the same object id.
  if (found.object != o->id() || !found.widget) {
    found.object = o->id();
    found.widget = o->GetComponent<Widget>();
  }
  return found.widget;
}

template <typename Visit>
void ListLayout::ForEachEntry(Visit&& visit) {
  // Slots go by order among the shown entries, so hiding one shifts those after it, and the id
  // check refreshes them.
  size_t k = 0;
  auto widgetOf = [&](const GameObject* o) {
    if (entryWidgets_.size() <= k) entryWidgets_.resize(k + 1);
    return WidgetOf(o, entryWidgets_[k++]);
  };
  for (GameObject* child : gameObject()->children()) {
    if (!Placed(child)) continue;
    if (entries == Entries::Children) {
      if (Widget* w = widgetOf(child)) visit(*w);
      continue;
    }
    for (GameObject* entry : child->children()) {
      if (!Placed(entry)) continue;
      if (Widget* w = widgetOf(entry)) visit(*w);
    }
  }
}

float ListLayout::viewportHeight() const {
  const Widget* w = OwnWidget();
  return w ? w->ScreenRect().height : 0;
}

float ListLayout::MaxOffset() const { return std::max(0.0f, contentHeight_ - viewportHeight()); }

void ListLayout::Arrange() {
  const Widget* list = OwnWidget();
  if (!list) return;
  const Rect view = list->ScreenRect();
  // A view 500 wide with cells of at least 150 gives 3 columns of about 166.7; a view narrower
  // than one cell still gets one.
  const int columns = minCellWidth > 0 ? std::max(1, static_cast<int>(std::floor(view.width / minCellWidth))) : 1;
  const float cell = view.width / static_cast<float>(columns);

  // First the lines' heights, for the content's height and so the offset's bounds.
  float height = 0;
  float line = 0;
  int n = 0;
  ForEachEntry([&](Widget& w) {
    line = std::max(line, w.sizeDelta.y);
    if (++n % columns == 0) {
      height += line + gap;
      line = 0;
    }
  });
  // Counts a last line that is not full, such as 5 entries in 3 columns.
  if (n % columns != 0) height += line + gap;
  contentHeight_ = n > 0 ? height - gap : 0;
  offset_ = std::clamp(offset_, 0.0f, std::max(0.0f, contentHeight_ - view.height));

  // Then the places, the content moved up by the offset.
  float top = 0;
  line = 0;
  n = 0;
  ForEachEntry([&](Widget& w) {
    const int column = n % columns;
    if (minCellWidth > 0) {
      w.anchoredPosition.x = cell * static_cast<float>(column);
      w.sizeDelta.x = cell;
    }
    // With offset 30, a line starting at 100 lands at -70.
    w.anchoredPosition.y = offset_ - top;
    line = std::max(line, w.sizeDelta.y);
    if (++n % columns == 0) {
      top += line + gap;
      line = 0;
    }
  });
}

void ListLayout::ScrollBy(float dy) {
  // A NaN would pass through the clamp and stay in the offset.
  if (!std::isfinite(dy)) return;
  // A finger's drag or the wheel is an input of the session (the list's place shows in the scene).
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->ListScroll(gameObject(), dy);
  offset_ += dy;
  Arrange();
}

}  // namespace th
