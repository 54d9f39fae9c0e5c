// Scrolling lists: the offset held to the content and kept while it changes,
// rows out of the viewport not hit, and a finger that drags the list rather
// than pressing the row it went down on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/GameTime.h"
#include "platform/Image.h"
#include "platform/ListLayout.h"
#include "platform/PointerHandler.h"
#include "platform/Scene.h"
#include "platform/Widget.h"
#include "platform/WidgetBuilder.h"
#include "platform/WidgetInput.h"

using namespace th;

namespace {

class Recorder : public PointerHandler {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void OnPointerDown() override { log_.push_back("down"); }
  void OnPointerUp() override { log_.push_back("up"); }
  void OnPointerExit() override { log_.push_back("exit"); }

 private:
  std::vector<std::string>& log_;
};

// A list 500 tall holding six rows of 200, each with a button: 1200 of
// content, so it scrolls by at most 700.
struct ListFixture : ::testing::Test {
  static constexpr int kRows = 6;
  GameTime time;
  Scene scene{"Game", time};
  WidgetBuilder ui{scene};
  WidgetInput input;
  GameObject* canvas = ui.AddCanvas("canvas");
  GameObject* listObject = ui.AddPanel(canvas, "list", WidgetLayout::Anchored({0, 0}, {1000, 500}, {40, 300}));
  ListLayout* list = listObject->AddComponent<ListLayout>();
  std::vector<GameObject*> rows;
  std::vector<GameObject*> buttons;
  std::vector<int> clicks = std::vector<int>(kRows, 0);
  std::vector<std::string> log;  // pointer events on the first button

  void SetUp() override {
    for (int i = 0; i < kRows; ++i) {
      GameObject* row = ui.AddPanel(listObject, "row" + std::to_string(i),
                                    WidgetLayout::Anchored({0.5f, 1}, {1000, 200}));
      Button* b = ui.AddButton(row, "btn", WidgetLayout::Stretch(20), "btn");
      b->AddListener([this, i] { ++clicks[i]; });
      rows.push_back(row);
      buttons.push_back(b->gameObject());
    }
    buttons[0]->AddComponent<Recorder>(log);
    list->Arrange();
  }

  Rect View() const { return listObject->GetComponent<Widget>()->ScreenRect(); }
  Vec2 CentreOf(GameObject* o) const {
    Rect r = o->GetComponent<Widget>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  float TopOf(int row) const {
    Rect r = rows[row]->GetComponent<Widget>()->ScreenRect();
    return r.y + r.height;
  }
};

using ListLayoutTest = ListFixture;

TEST_F(ListLayoutTest, TheOffsetStaysBetweenTopAndBottomAndTheRowsFollowIt) {
  EXPECT_FLOAT_EQ(list->contentHeight(), 1200);
  EXPECT_FLOAT_EQ(list->MaxOffset(), 700);
  struct Step {
    float by;
    float offset;
  };
  const Step steps[] = {{-50, 0}, {300, 300}, {10000, 700}, {-200, 500}, {-1e9f, 0}};
  for (const Step& s : steps) {
    list->ScrollBy(s.by);
    EXPECT_FLOAT_EQ(list->offset(), s.offset) << "after " << s.by;
    // Placed at once: row k's top is the list's top, moved up by the offset, less k rows.
    for (int k = 0; k < kRows; ++k) EXPECT_FLOAT_EQ(TopOf(k), View().y + 500 + s.offset - 200.0f * k) << k;
  }
}

TEST_F(ListLayoutTest, ChangingTheRowsKeepsTheOffsetAsFarAsTheContentAllows) {
  list->ScrollBy(650);
  // A row that changes without changing its size (a level bought) does not move the list.
  buttons[3]->GetComponent<Button>()->interactable = false;
  list->Arrange();
  EXPECT_FLOAT_EQ(list->offset(), 650);
  // Two rows hidden: 800 of content, so the list comes back to its new bottom, 300, no further.
  rows[4]->SetActive(false);
  rows[5]->SetActive(false);
  list->Arrange();
  EXPECT_FLOAT_EQ(list->MaxOffset(), 300);
  EXPECT_FLOAT_EQ(list->offset(), 300);
  // Shown again: the offset stays where it is.
  rows[4]->SetActive(true);
  rows[5]->SetActive(true);
  list->Arrange();
  EXPECT_FLOAT_EQ(list->offset(), 300);
  // Content that fits shows from the top and does not scroll.
  for (int k = 2; k < kRows; ++k) rows[k]->SetActive(false);
  list->Arrange();
  EXPECT_FLOAT_EQ(list->offset(), 0);
  EXPECT_FALSE(list->CanScroll());
}

TEST_F(ListLayoutTest, ACellWidthLaysEntriesOfShownGroupsOutInAGrid) {
  // Two groups over the whole list, two rows each; the first group hidden leaves no hole.
  GameObject* gridObject = ui.AddPanel(canvas, "grid", WidgetLayout::Anchored({0, 0}, {1000, 300}));
  auto* grid = gridObject->AddComponent<ListLayout>();
  grid->entries = ListLayout::Entries::Grandchildren;
  grid->minCellWidth = 300;
  std::vector<GameObject*> cells;
  for (int g = 0; g < 3; ++g) {
    GameObject* group = ui.AddPanel(gridObject, "group", WidgetLayout::Stretch());
    for (int r = 0; r < 2; ++r) cells.push_back(ui.AddPanel(group, "cell", WidgetLayout::Anchored({0, 1}, {300, 144})));
    if (g == 0) group->SetActive(false);
  }
  grid->Arrange();
  // 1000 wide: three cells of 333.3 in a line; four shown cells make two lines.
  EXPECT_FLOAT_EQ(grid->contentHeight(), 288);
  const float third = 1000.0f / 3;
  const Vec2 expected[] = {{0, 0}, {third, 0}, {2 * third, 0}, {0, -144}};
  for (int i = 0; i < 4; ++i) {
    Widget* w = cells[2 + i]->GetComponent<Widget>();
    EXPECT_FLOAT_EQ(w->anchoredPosition.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(w->anchoredPosition.y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(w->sizeDelta.x, third) << i;
  }
}

TEST_F(ListLayoutTest, RowsOutsideTheViewportAreNotHit) {
  // Row 3 lies below the list's bottom edge: there is nothing there to tap.
  const Vec2 hidden = CentreOf(buttons[3]);
  ASSERT_LT(hidden.y, View().y);
  EXPECT_EQ(WidgetInput::WidgetAt(scene, hidden), nullptr);
  EXPECT_FALSE(input.TapAt(scene, hidden));
  // Row 2 reaches past the bottom edge: hit inside the viewport only.
  const Rect r2 = buttons[2]->GetComponent<Widget>()->ScreenRect();
  EXPECT_EQ(WidgetInput::WidgetAt(scene, {r2.x + 10, View().y + 10}), buttons[2]);
  EXPECT_EQ(WidgetInput::WidgetAt(scene, {r2.x + 10, View().y - 10}), nullptr);
  // Scrolled to the bottom, the last row is where it is drawn and takes the tap.
  list->ScrollBy(700);
  EXPECT_TRUE(input.TapAt(scene, CentreOf(buttons[5])));
  EXPECT_EQ(clicks[5], 1);
  EXPECT_EQ(WidgetInput::WidgetAt(scene, CentreOf(buttons[0])), nullptr);
}

TEST_F(ListLayoutTest, AFingerTapsWithinTheSlopAndDragsTheListBeyondIt) {
  const Vec2 at = CentreOf(buttons[0]);
  struct Case {
    const char* what;
    std::vector<Vec2> moves;  // from the point it went down
    float offset;
    int clicks;
    std::vector<std::string> events;
  };
  const float slop = WidgetInput::kDragSlop;
  const std::vector<Case> cases = {
      {"a tap that trembles", {{4, slop - 1}, {-3, -(slop - 1)}, {0, 2}}, 0, 1, {"down", "up"}},
      {"a drag up", {{0, 10}, {0, slop + 1}, {0, 120}}, 120, 0, {"down", "exit"}},
      {"a drag up and back", {{0, 200}, {0, 50}}, 50, 0, {"down", "exit"}},
      {"a drag down at the top", {{0, -150}}, 0, 0, {"down", "exit"}},
  };
  for (const Case& c : cases) {
    list->ScrollBy(-1e9f);
    clicks.assign(kRows, 0);
    log.clear();
    ASSERT_TRUE(input.FingerDown(scene, at)) << c.what;
    for (Vec2 m : c.moves) input.FingerMove(scene, {at.x + m.x, at.y + m.y});
    input.FingerUp(scene, {at.x + c.moves.back().x, at.y + c.moves.back().y});
    EXPECT_FLOAT_EQ(list->offset(), c.offset) << c.what;
    EXPECT_EQ(clicks[0], c.clicks) << c.what;
    EXPECT_EQ(log, c.events) << c.what;
    EXPECT_EQ(input.pressed(), nullptr) << c.what;
    EXPECT_FALSE(input.scrolling()) << c.what;
  }
}

TEST_F(ListLayoutTest, AListThatFitsIsNotDraggedAndTheWheelScrollsOnlyAList) {
  for (int k = 2; k < kRows; ++k) rows[k]->SetActive(false);
  list->Arrange();
  // Nothing to scroll: a finger that moves within the button still clicks it.
  const Vec2 at = CentreOf(buttons[0]);
  input.FingerDown(scene, at);
  input.FingerMove(scene, {at.x, at.y + 60});
  input.FingerUp(scene, {at.x, at.y + 60});
  EXPECT_EQ(clicks[0], 1);
  EXPECT_FLOAT_EQ(list->offset(), 0);

  for (int k = 2; k < kRows; ++k) rows[k]->SetActive(true);
  list->Arrange();
  EXPECT_TRUE(WidgetInput::WheelAt(scene, CentreOf(buttons[0]), 250));
  EXPECT_FLOAT_EQ(list->offset(), 250);
  EXPECT_TRUE(WidgetInput::WheelAt(scene, CentreOf(buttons[1]), 5000));
  EXPECT_FLOAT_EQ(list->offset(), 700);
  // Outside the list the wheel is not the list's.
  EXPECT_FALSE(WidgetInput::WheelAt(scene, {View().x + 500, View().y + 600}, 100));
  EXPECT_FLOAT_EQ(list->offset(), 700);
}

TEST_F(ListLayoutTest, AListOverABackdropIsDraggedThroughItsRowsUnlessSomethingCoversIt) {
  // Rows that let taps through to the picture behind the list.
  GameObject* backdrop = ui.AddImage(canvas, "backdrop", WidgetLayout::Anchored({0, 1}, {600, 300}), "panel")->gameObject();
  GameObject* page = ui.AddPanel(backdrop, "page", WidgetLayout::Stretch());
  auto* pageList = page->AddComponent<ListLayout>();
  for (int i = 0; i < 2; ++i) ui.AddPanel(page, "row", WidgetLayout::Anchored({0, 1}, {600, 400}));
  pageList->Arrange();
  const Rect r = backdrop->GetComponent<Widget>()->ScreenRect();
  const Vec2 at{r.x + 300, r.y + 100};
  ASSERT_EQ(WidgetInput::WidgetAt(scene, at), backdrop);
  EXPECT_TRUE(input.FingerDown(scene, at));
  input.FingerMove(scene, {at.x, at.y + 100});
  input.FingerUp(scene, {at.x, at.y + 100});
  EXPECT_FLOAT_EQ(pageList->offset(), 100);
  EXPECT_EQ(WidgetInput::ListAt(scene, at), pageList);

  // A popup drawn over it takes the finger and the wheel.
  ui.AddImage(canvas, "popup", WidgetLayout::Stretch(), "white");
  EXPECT_EQ(WidgetInput::ListAt(scene, at), nullptr);
  input.FingerDown(scene, at);
  input.FingerMove(scene, {at.x, at.y + 100});
  input.FingerUp(scene, {at.x, at.y + 100});
  EXPECT_FALSE(WidgetInput::WheelAt(scene, at, 50));
  EXPECT_FLOAT_EQ(pageList->offset(), 100);
}

}  // namespace
