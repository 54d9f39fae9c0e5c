#pragma once
// The screen rectangle of a widget object (panels, buttons, labels, images are
// all widget objects; their parts are child objects at fixed child positions).
// Layout follows anchors: the rectangle sits between anchorMin and anchorMax of
// the parent's rectangle (fractions), offset by anchoredPosition, sized by
// sizeDelta beyond the anchored span, around its pivot. Units are reference
// pixels (origin bottom left) of the canvas Screen describes (1080 wide, as tall
// as the window's aspect makes it); a widget with no widget above it is laid out
// in that whole canvas.
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace th {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom left corner
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // The part of this rectangle inside the other (empty, width or height 0, when they miss).
  Rect Intersect(const Rect& o) const;
};

class Widget : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  // Whether pointer input stops here (images and buttons) or passes through
  // (labels, and containers that only group and place their children).
  bool raycastTarget = true;
  // Whether what lies below this widget shows, and takes a tap, only inside its
  // rectangle (a scrolling list's viewport).
  bool clipChildren = false;

  const char* ClassName() const override { return "Widget"; }
  // The rectangle on screen, from the anchors of this widget and its widget ancestors.
  Rect ScreenRect() const;
  // This widget's rectangle inside a given parent rectangle (one layout step).
  Rect RectIn(const Rect& parent) const;
  // The nearest widget among the object's ancestors; nullptr at the top.
  Widget* ParentWidget() const;
  // The whole canvas, the rectangle of the widgets at the top.
  static Rect RootRect();

 private:
  // The widget of the object's own parent, when that is where the nearest one sits: the parent's
  // first widget stays its first (components are only ever added, behind), so it holds for as
  // long as the object keeps that parent. Layouts ask for it every frame.
  mutable EntityId parentWidgetOwner_;
  mutable Widget* parentWidget_ = nullptr;
};

}  // namespace th
