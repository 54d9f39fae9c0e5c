#include "platform/WidgetInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/InputLog.h"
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

// Visits the shown objects in drawing order (an object, then its children in
// order) and keeps the last widget under the point: the one drawn on top.
void FindTopmost(GameObject* o, const Rect& parentLayout, const ScreenMap& parentMap, Vec2 point,
                 GameObject*& topmost) {
  if (!o->activeSelf() || o->destroyed()) return;
  Rect layout = parentLayout;
  ScreenMap map = parentMap;
  if (const Widget* w = o->GetComponent<Widget>()) {
    layout = w->RectIn(parentLayout);
    map = Compose(parentMap, *w, layout, o->localScale());
    if (w->enabled() && w->raycastTarget) {
      Rect drawn = Drawn(map, layout);
      if (drawn.width > 0 && drawn.height > 0 && drawn.Contains(point)) topmost = o;
    }
  }
  for (GameObject* child : o->children()) FindTopmost(child, layout, map, point, topmost);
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

GameObject* WidgetInput::WidgetAt(Scene& scene, Vec2 screenPoint) {
  GameObject* topmost = nullptr;
  for (GameObject* root : scene.roots()) FindTopmost(root, Widget::RootRect(), ScreenMap{}, screenPoint, topmost);
  return topmost;
}

bool WidgetInput::TapAt(Scene& scene, Vec2 screenPoint) {
  GameObject* hit = WidgetAt(scene, screenPoint);
  if (!hit) return false;
  // The tap belongs to the nearest object that reacts to it: a button's icon
  // or caption passes the tap to the button it sits on.
  for (GameObject* o = hit; o; o = o->parent()) {
    if (o->GetComponent<Button>() || o->GetComponent<PointerHandler>()) {
      Press(o);
      break;
    }
  }
  return true;
}

}  // namespace th
