#pragma once
// Lays the item rows of an in-run upgrade page out in a grid that uses the
// page's whole width: the shown groups in order, each group's two rows one
// cell after the other, as many columns as cells of the least width fit, line
// under line from the top. Hidden groups leave no hole. The groups themselves
// cover the page; only their rows move.
#include <vector>

#include "platform/Component.h"

namespace th {
class Widget;
}  // namespace th

namespace th {

class UpgradeGridLayout : public Component {
 public:
  static constexpr float kCellWidth = 340;   // least width of a cell
  static constexpr float kCellHeight = 144;  // a row: its buy button and a gap

  UpgradeGridLayout() : Component(kLateFrame) {}
  const char* ClassName() const override { return "UpgradeGridLayout"; }
  void LateUpdate() override;

 private:
  // The widgets of the page and of its rows (in the order the layout meets them), each found
  // once per object, as an object keeps its components for life: the layout runs every frame.
  struct Found {
    EntityId object;
    Widget* widget = nullptr;
  };
  Widget* WidgetOf(GameObject* o, Found& found);
  Found page_;
  std::vector<Found> rows_;
};

}  // namespace th
