/*
 * Turns a parent, a name and a layout into a scene object that carries a Widget and, where asked,
 * an Image, Button or Label. The static layout functions work out anchors, pivot, size and offset;
 * AddWidget creates the object, copies those values onto its widget and sets whether a pointer can
 * hit it. The other Add methods build on AddWidget, a button by way of AddImage.
 */
#include "platform/WidgetBuilder.h"

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/Widget.h"

namespace th {

WidgetLayout WidgetLayout::Stretch(float inset) {
  WidgetLayout l;
  l.anchorMin = {0, 0};
  l.anchorMax = {1, 1};
  // With the anchors on opposite corners, size is added to the parent's own size: an inset of 10
  // gives -20 per axis, which the centred default pivot splits into 10 per edge.
  l.size = {-2 * inset, -2 * inset};
  return l;
}

WidgetLayout WidgetLayout::Center(Vec2 size, Vec2 offset) {
  WidgetLayout l;
  l.size = size;
  l.position = offset;
  return l;
}

WidgetLayout WidgetLayout::Anchored(Vec2 anchor, Vec2 size, Vec2 offset) {
  WidgetLayout l;
  l.anchorMin = anchor;
  l.anchorMax = anchor;
  // Keeps the widget inside the parent at an edge: with anchor {0.5, 0} and offset {0, 240}, its
  // bottom edge sits 240 above the parent's bottom.
  l.pivot = anchor;
  l.size = size;
  l.position = offset;
  return l;
}

WidgetLayout WidgetLayout::Row(float anchorY, float height, Vec2 offset) {
  WidgetLayout l;
  l.anchorMin = {0, anchorY};
  l.anchorMax = {1, anchorY};
  l.pivot = {0.5f, anchorY};
  l.size = {0, height};
  l.position = offset;
  return l;
}

void WidgetBuilder::Apply(Widget& widget, const WidgetLayout& layout) {
  widget.anchorMin = layout.anchorMin;
  widget.anchorMax = layout.anchorMax;
  widget.pivot = layout.pivot;
  widget.anchoredPosition = layout.position;
  widget.sizeDelta = layout.size;
}

Widget* WidgetBuilder::AddWidget(GameObject* parent, const std::string& name, const WidgetLayout& layout,
                                 bool raycastTarget) {
  GameObject* o = scene_.CreateObject(name, parent);
  auto* w = o->AddComponent<Widget>();
  Apply(*w, layout);
  w->raycastTarget = raycastTarget;
  return w;
}

GameObject* WidgetBuilder::AddCanvas(const std::string& name) {
  // Not a raycast target: otherwise this full-screen root would count as hit everywhere and no tap
  // would reach the world.
  return AddWidget(nullptr, name, WidgetLayout::Stretch(), false)->gameObject();
}

GameObject* WidgetBuilder::AddPanel(GameObject* parent, const std::string& name, const WidgetLayout& layout) {
  return AddWidget(parent, name, layout, false)->gameObject();
}

Image* WidgetBuilder::AddImage(GameObject* parent, const std::string& name, const WidgetLayout& layout,
                               const std::string& sprite, Color color) {
  auto* image = AddWidget(parent, name, layout, true)->gameObject()->AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  return image;
}

Button* WidgetBuilder::AddButton(GameObject* parent, const std::string& name, const WidgetLayout& layout,
                                 const std::string& sprite, Color color) {
  Image* image = AddImage(parent, name, layout, sprite, color);
  return image->gameObject()->AddComponent<Button>();
}

Label* WidgetBuilder::AddLabel(GameObject* parent, const std::string& name, const WidgetLayout& layout,
                               const std::string& text, float fontSize, Color color) {
  // Hit testing skips the label, so a tap on a caption finds the button's image beneath it.
  auto* label = AddWidget(parent, name, layout, false)->gameObject()->AddComponent<Label>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  return label;
}

}  // namespace th
