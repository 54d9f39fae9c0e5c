#pragma once
// A list: entries laid out line under line from the top of the list's own
// rectangle, and scrolled when they need more room than it has. The list's
// rectangle is its viewport: its widget clips what lies under it, so entries
// scrolled out of it are neither drawn nor hit.
//
// The entries are the list's shown children, or, with Entries::Grandchildren,
// the children of its shown children (groups that cover the list and only
// group their rows: a hidden group leaves no hole). With no cell width the
// entries stand in one column and keep their own x and width; with one, each
// line holds as many cells of at least that width as fit across the list, and
// every entry takes one cell's x and width. A line is as tall as its tallest
// entry, plus the gap.
//
// The scroll offset is how far the content has moved up, in reference pixels:
// 0 shows its top, MaxOffset() its bottom. It is held between the two whenever
// the list is laid out, and is otherwise left alone while the entries change
// (a bought row does not move the list; a list that gets shorter comes back
// only as far as it must). The list lays itself out at the end of every frame
// in which it is shown, and at once when it scrolls, so a tap right after a
// scroll meets the rows where they are drawn.
#include <vector>

#include "platform/Component.h"

namespace th {

class GameObject;
class Widget;

class ListLayout : public Component {
 public:
  enum class Entries { Children, Grandchildren };

  Entries entries = Entries::Children;
  float gap = 0;
  float minCellWidth = 0;

  ListLayout() : Component(kLateFrame) {}
  const char* ClassName() const override { return "ListLayout"; }
  void Awake() override;
  // After the start-up of the screens that fill the list.
  int StartOrder() const override { return 100; }
  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }

  // Measures the entries, holds the offset to them and places them.
  void Arrange();
  // Moves the content up by dy (down when negative), held to what there is to show.
  void ScrollBy(float dy);

  float offset() const { return offset_; }
  // The height of all the lines, the last one's gap left out.
  float contentHeight() const { return contentHeight_; }
  float viewportHeight() const;
  float MaxOffset() const;
  bool CanScroll() const { return MaxOffset() > 0; }

 private:
  template <typename Visit>
  void ForEachEntry(Visit&& visit);

  // The widgets of the list and of its entries (in the order a pass meets them), each found once
  // per object, as an object keeps its components for life: the list is laid out every frame.
  struct Found {
    EntityId object;
    Widget* widget = nullptr;
  };
  static Widget* WidgetOf(const GameObject* o, Found& found);
  Widget* OwnWidget() const { return WidgetOf(gameObject(), own_); }
  mutable Found own_;
  std::vector<Found> entryWidgets_;

  float offset_ = 0;
  float contentHeight_ = 0;
};

}  // namespace th
