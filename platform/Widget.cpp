#include "platform/Widget.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Screen.h"

namespace th {

Rect Rect::Intersect(const Rect& o) const {
  const float left = std::max(x, o.x), bottom = std::max(y, o.y);
  const float right = std::min(x + width, o.x + o.width), top = std::min(y + height, o.y + o.height);
  return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

Rect Widget::RootRect() { return Screen::Canvas(); }

Widget* Widget::ParentWidget() const {
  if (!gameObject()) return nullptr;
  GameObject* parent = gameObject()->parent();
  if (!parent) return nullptr;
  if (parent->id() == parentWidgetOwner_) return parentWidget_;
  for (GameObject* o = parent; o; o = o->parent()) {
    if (auto* w = o->GetComponent<Widget>()) {
      if (o == parent) {
        parentWidgetOwner_ = parent->id();
        parentWidget_ = w;
      }
      return w;
    }
  }
  return nullptr;
}

Rect Widget::ScreenRect() const {
  const Widget* parent = ParentWidget();
  return RectIn(parent ? parent->ScreenRect() : RootRect());
}

Rect Widget::RectIn(const Rect& parent) const {
  // The anchored span: from anchorMin to anchorMax of the parent (a point when they meet).
  float minX = parent.x + anchorMin.x * parent.width;
  float maxX = parent.x + anchorMax.x * parent.width;
  float minY = parent.y + anchorMin.y * parent.height;
  float maxY = parent.y + anchorMax.y * parent.height;
  float width = maxX - minX + sizeDelta.x;
  float height = maxY - minY + sizeDelta.y;
  // anchoredPosition places the pivot relative to the point of the span that
  // sits at the pivot's own fractions.
  float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
  float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
  return {pivotX - pivot.x * width, pivotY - pivot.y * height, width, height};
}

}  // namespace th
