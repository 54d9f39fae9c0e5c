#pragma once
// One-line construction of widget objects for the scene content: a canvas, a
// container panel, an image, a button or a label, each placed by a
// WidgetLayout. The builder adds no children of its own, so the child
// positions the game relies on are exactly the ones the content creates.
//
//   WidgetBuilder ui(scene);
//   GameObject* canvas = ui.AddCanvas("canvas");
//   GameObject* panelHome = ui.AddPanel(canvas, "panelHome", WidgetLayout::Stretch());
//   Button* btnStart = ui.AddButton(panelHome, "btnStart",
//                                   WidgetLayout::Anchored({0.5f, 0}, {600, 180}, {0, 240}), "btn_start");
//   ui.AddLabel(btnStart->gameObject(), "txtStart", WidgetLayout::Stretch(), "开始", 64);
#include <string>

#include "platform/Math.h"

namespace th {

class Button;
class GameObject;
class Image;
class Label;
class Scene;
class Widget;

// Where a widget sits in its parent (see Widget for the meaning of each field).
struct WidgetLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};  // anchoredPosition
  Vec2 size{100, 100};  // sizeDelta

  // Fills the parent, `inset` pixels in from each edge.
  static WidgetLayout Stretch(float inset = 0);
  // A fixed size at the middle of the parent, moved by `offset`.
  static WidgetLayout Center(Vec2 size, Vec2 offset = {0, 0});
  // A fixed size pinned to a point of the parent given as fractions ({0, 1}:
  // top left, {0.5, 0}: bottom middle), the pivot on the same point, moved by `offset`.
  static WidgetLayout Anchored(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0});
  // Fills the parent's width at a height fraction, `height` pixels tall (a bar or row).
  static WidgetLayout Row(float anchorY, float height, Vec2 offset = {0, 0});
};

class WidgetBuilder {
 public:
  explicit WidgetBuilder(Scene& scene) : scene_(scene) {}

  // Copies a layout onto a widget.
  static void Apply(Widget& widget, const WidgetLayout& layout);

  // A root covering the whole reference screen, under which the screens are built.
  GameObject* AddCanvas(const std::string& name);
  // A container: places, shows and hides its children; taps pass through it.
  GameObject* AddPanel(GameObject* parent, const std::string& name, const WidgetLayout& layout);
  // A picture; it stops taps (a backdrop behind a popup stops the taps behind it).
  Image* AddImage(GameObject* parent, const std::string& name, const WidgetLayout& layout,
                  const std::string& sprite, Color color = Color::White());
  // A button drawn with a picture; its listeners are bound by the game.
  Button* AddButton(GameObject* parent, const std::string& name, const WidgetLayout& layout,
                    const std::string& sprite, Color color = Color::White());
  // A text label (colour mark-up allowed); taps pass through it.
  Label* AddLabel(GameObject* parent, const std::string& name, const WidgetLayout& layout,
                  const std::string& text, float fontSize = 40, Color color = Color::White());

 private:
  Widget* AddWidget(GameObject* parent, const std::string& name, const WidgetLayout& layout, bool raycastTarget);
  Scene& scene_;
};

}  // namespace th
