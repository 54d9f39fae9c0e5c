#include "platform/WidgetInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/InputLog.h"
#include "platform/ListLayout.h"
#include "platform/PointerHandler.h"
#include "platform/Scene.h"
#include "platform/Widget.h"

namespace th {
namespace {

// Shown, itself and every ancestor, and none of them on its way out.
bool Shown(const GameObject* o) {
  if (!o) return false;
  for (; o; o = o->parent()) {
    if (!o->activeSelf() || o->destroyed()) return false;
  }
  return true;
}

bool Interactable(const GameObject* o) {
  const Button* b = o->GetComponent<Button>();
  return !b || b->interactable;
}

// Calls one event on every enabled pointer handler of the object. The handlers
// are gathered first: a handler may add components or destroy the object.
void Notify(GameObject* o, void (PointerHandler::*event)()) {
  std::vector<Ref<PointerHandler>> handlers;
  for (const auto& c : o->components()) {
    if (auto* h = dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(h);
  }
  for (const Ref<PointerHandler>& ref : handlers) {
    PointerHandler* h = ref.get();
    if (h && h->enabled()) (h->*event)();
  }
}

// Where a widget is drawn: its layout position, moved and scaled by the
// scales of its own object and of the widget objects above it, each around
// its widget's pivot.
struct ScreenMap {
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  Vec2 Apply(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
};

ScreenMap Compose(const ScreenMap& outer, const Widget& w, const Rect& layout, Vec3 objectScale) {
  Vec2 pivot{layout.x + w.pivot.x * layout.width, layout.y + w.pivot.y * layout.height};
  Vec2 s{objectScale.x, objectScale.y};
  ScreenMap m;
  m.offset = outer.Apply({pivot.x - pivot.x * s.x, pivot.y - pivot.y * s.y});
  m.scale = {outer.scale.x * s.x, outer.scale.y * s.y};
  return m;
}

Rect Drawn(const ScreenMap& m, const Rect& layout) {
  Vec2 a = m.Apply({layout.x, layout.y});
  Vec2 b = m.Apply({layout.x + layout.width, layout.y + layout.height});
  // A mirrored widget (negative scale) still covers a normal rectangle.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// What lies under a point, found in one visit of the shown objects in drawing
// order (an object, then its children in order): the last raycast-target
// widget under the point, the one drawn on top, and the innermost list whose
// viewport holds the point and that nothing drawn later covers there (its
// rows may let taps through to a backdrop behind the list).
struct Under {
  Vec2 point;
  GameObject* topmost = nullptr;
  GameObject* list = nullptr;
};

bool IsWithin(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

// Below a clipping widget only the part inside its drawn rectangle counts; a
// point outside it reaches nothing below it.
void FindUnder(GameObject* o, const Rect& parentLayout, const ScreenMap& parentMap, Under& under) {
  if (!o->activeSelf() || o->destroyed()) return;
  Rect layout = parentLayout;
  ScreenMap map = parentMap;
  if (const Widget* w = o->GetComponent<Widget>()) {
    layout = w->RectIn(parentLayout);
    map = Compose(parentMap, *w, layout, o->localScale());
    const Rect drawn = Drawn(map, layout);
    const bool inside = drawn.width > 0 && drawn.height > 0 && drawn.Contains(under.point);
    if (w->enabled() && w->raycastTarget && inside) {
      under.topmost = o;
      if (under.list && !IsWithin(o, under.list)) under.list = nullptr;  // drawn over the list
    }
    if (w->enabled() && w->clipChildren && !inside) return;
    const ListLayout* list = o->GetComponent<ListLayout>();
    if (list && list->enabled() && inside) under.list = o;
  }
  for (GameObject* child : o->children()) FindUnder(child, layout, map, under);
}

Under FindUnder(Scene& scene, Vec2 point) {
  Under under;
  under.point = point;
  for (GameObject* root : scene.roots()) FindUnder(root, Widget::RootRect(), ScreenMap{}, under);
  return under;
}

GameObject* Reacting(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (o->GetComponent<Button>() || o->GetComponent<PointerHandler>()) return o;
  }
  return nullptr;
}

}  // namespace

bool WidgetInput::PointerDown(GameObject* widget) {
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->Widget(InputLog::WidgetEvent::Down, widget);
  if (!Shown(widget) || !Interactable(widget)) return false;
  pressed_ = widget;
  Notify(widget, &PointerHandler::OnPointerDown);
  return true;
}

bool WidgetInput::PointerUp(GameObject* widget) {
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->Widget(InputLog::WidgetEvent::Up, widget);
  // The finger is up whatever happens next: no press continues past this.
  bool endsPress = widget && pressed_.get() == widget;
  pressed_.reset();
  if (!Shown(widget)) return false;
  if (!endsPress && !Interactable(widget)) return false;
  Notify(widget, &PointerHandler::OnPointerUp);
  // A handler may have hidden the widget or switched the button off.
  if (endsPress && Shown(widget) && Interactable(widget)) {
    Button* button = widget->GetComponent<Button>();
    if (button && button->enabled()) button->Click();
  }
  return true;
}

bool WidgetInput::PointerExit(GameObject* widget) {
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->Widget(InputLog::WidgetEvent::Exit, widget);
  bool endsPress = widget && pressed_.get() == widget;
  if (endsPress) pressed_.reset();
  if (!Shown(widget)) return false;
  if (!endsPress && !Interactable(widget)) return false;
  Notify(widget, &PointerHandler::OnPointerExit);
  return true;
}

bool WidgetInput::Press(GameObject* widget) {
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->Widget(InputLog::WidgetEvent::Press, widget);
  return PointerDown(widget) && PointerUp(widget);
}

GameObject* WidgetInput::WidgetAt(Scene& scene, Vec2 screenPoint) { return FindUnder(scene, screenPoint).topmost; }

ListLayout* WidgetInput::ListAt(Scene& scene, Vec2 screenPoint) {
  GameObject* o = FindUnder(scene, screenPoint).list;
  return o ? o->GetComponent<ListLayout>() : nullptr;
}

bool WidgetInput::TapAt(Scene& scene, Vec2 screenPoint) {
  GameObject* hit = WidgetAt(scene, screenPoint);
  if (!hit) return false;
  // The tap belongs to the nearest object that reacts to it: a button's icon
  // or caption passes the tap to the button it sits on.
  if (GameObject* o = Reacting(hit)) Press(o);
  return true;
}

GameObject* WidgetInput::ReactingAt(Scene& scene, Vec2 screenPoint, bool* covered) {
  GameObject* hit = WidgetAt(scene, screenPoint);
  if (covered) *covered = hit != nullptr;
  return Reacting(hit);
}

bool WidgetInput::FingerDown(Scene& scene, Vec2 p) {
  bool covered = false;
  GameObject* target = ReactingAt(scene, p, &covered);
  list_.reset();
  scrolling_ = false;
  if (!covered) return false;
  list_ = ListAt(scene, p);
  downAt_ = lastAt_ = p;
  if (target) PointerDown(target);
  return true;
}

void WidgetInput::FingerMove(Scene& scene, Vec2 p) {
  ListLayout* list = list_.get();
  if (!scrolling_ && list && list->CanScroll() && std::abs(p.y - downAt_.y) > kDragSlop) {
    // The finger drags the list: the widget it went down on is let go, unpressed,
    // and the content follows the finger from where it went down.
    scrolling_ = true;
    lastAt_ = downAt_;
    if (GameObject* held = pressed()) PointerExit(held);
  }
  if (scrolling_) {
    if (list) list->ScrollBy(p.y - lastAt_.y);
    lastAt_ = p;
    return;
  }
  lastAt_ = p;
  // Leaving the pressed widget lets it go: no click, and a held button stops.
  GameObject* held = pressed();
  if (held && ReactingAt(scene, p) != held) PointerExit(held);
}

void WidgetInput::FingerUp(Scene& scene, Vec2 p, bool cancelled) {
  if (GameObject* held = pressed()) {
    if (!cancelled && !scrolling_ && ReactingAt(scene, p) == held) {
      PointerUp(held);
    } else {
      PointerExit(held);
    }
  }
  list_.reset();
  scrolling_ = false;
}

bool WidgetInput::WheelAt(Scene& scene, Vec2 p, float dy) {
  ListLayout* list = ListAt(scene, p);
  if (!list) return false;
  list->ScrollBy(dy);
  return true;
}

}  // namespace th
