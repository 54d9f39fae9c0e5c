// Widgets: the colour mark-up, anchored layout, which widget a tap lands on,
// and the pointer events and clicks a press gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/GameTime.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/PointerHandler.h"
#include "platform/RichText.h"
#include "platform/Scene.h"
#include "platform/Widget.h"
#include "platform/WidgetBuilder.h"
#include "platform/WidgetInput.h"

using namespace th;

namespace {

struct PlainCase {
  const char* markup;
  const char* plain;
};

// A tag counts only with a known colour name or # and six or eight hex digits, and a closing tag
// only while a colour is open. In "<color=red>a</color></color>" the first close ends the red, and
// the second has nothing to close and stays as text.
TEST(RichText, PlainTextDropsColourTagsAndKeepsEverythingElse) {
  const PlainCase cases[] = {
      {"波次 12", "波次 12"},
      {"金币 <color=yellow>+5</color> 个", "金币 +5 个"},
      {"<color=red>a<color=#00ff00>b</color>c</color>d", "abcd"},
      {"<COLOR=Green>ok</Color>", "ok"},
      {"<color=\"red\">q</color>", "q"},
      {"<color=green>open to the end", "open to the end"},
      {"<color=#11223344>alpha</color>", "alpha"},
      // Not colour tags: shown as written.
      {"<b>bold</b>", "<b>bold</b>"},
      {"<color=purple>x</color>", "<color=purple>x</color>"},
      {"<color=#12345>x</color>", "<color=#12345>x</color>"},
      {"<color=#gg0000>x", "<color=#gg0000>x"},
      {"a</color>", "a</color>"},
      {"<color=red>a</color></color>", "a</color>"},
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"<<color=red>x</color>", "<x"},
      {"<color=red", "<color=red"},
      {"", ""},
  };
  for (const PlainCase& c : cases) {
    EXPECT_EQ(RichText::PlainText(c.markup), c.plain) << c.markup;
  }
}

TEST(RichText, SpansFollowNestingAndTakeTheLabelsAlpha) {
  Color base(0.2f, 0.4f, 0.6f, 0.5f);
  // Closing the inner green brings red back for c, so open colours nest like a stack. Tags supply
  // only red, green and blue, while the alpha of 0.5 comes from the base. The unknown <i> joins
  // the text beside it.
  std::vector<RichTextSpan> spans = RichText::Parse("<color=red>a<color=#00ff00>b</color>c</color>d<i>", base);
  std::vector<RichTextSpan> expected = {
      {"a", Color(1, 0, 0, 0.5f)},
      {"b", Color(0, 1, 0, 0.5f)},
      {"c", Color(1, 0, 0, 0.5f)},
      {"d<i>", base},
  };
  EXPECT_EQ(spans, expected);

  // Runs of one colour merge; empty runs vanish.
  std::vector<RichTextSpan> merged = RichText::Parse("<color=white>a</color><color=red></color>b");
  // The default base is white, so the tagged a and the untagged b have one colour and become one
  // span, with the empty red run between them dropped.
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].text, "ab");

  Label label;
  label.text = "<color=yellow>+5</color>";
  ASSERT_EQ(label.Spans().size(), 1u);
  EXPECT_EQ(label.Spans()[0].color, Color(1, 1, 0, 1));
  EXPECT_EQ(label.PlainText(), "+5");
}

// Members are initialised in the order they are declared, and each needs the one before: the scene
// takes the time, the builder takes the scene, and the canvas is made by the builder. Reordering
// them would break this.
struct WidgetFixture : ::testing::Test {
  GameTime time;
  Scene scene{"Game", time};
  WidgetBuilder ui{scene};
  WidgetInput input;
  GameObject* canvas = ui.AddCanvas("canvas");
};

void ExpectRect(const Rect& r, Rect e, const char* what) {
  EXPECT_FLOAT_EQ(r.x, e.x) << what;
  EXPECT_FLOAT_EQ(r.y, e.y) << what;
  EXPECT_FLOAT_EQ(r.width, e.width) << what;
  EXPECT_FLOAT_EQ(r.height, e.height) << what;
}

using WidgetLayoutTest = WidgetFixture;

TEST_F(WidgetLayoutTest, ScreenRectFollowsAnchorsPivotsAndTheNearestWidgetAbove) {
  ExpectRect(canvas->GetComponent<Widget>()->ScreenRect(), {0, 0, 1080, 1920}, "canvas");
  // Pinned to the top right corner, 20 px in.
  GameObject* panel = ui.AddPanel(canvas, "panel", WidgetLayout::Anchored({1, 1}, {400, 300}, {-20, -20}));
  // The anchor is the canvas corner (1080, 1920), moved by -20 to (1060, 1900). That point is the
  // panel's own top right corner, so its lower left is (1060 - 400, 1900 - 300) = (660, 1600). Y
  // grows upwards.
  ExpectRect(panel->GetComponent<Widget>()->ScreenRect(), {660, 1600, 400, 300}, "corner");

  GameObject* inset = ui.AddPanel(panel, "inset", WidgetLayout::Stretch(10));
  ExpectRect(inset->GetComponent<Widget>()->ScreenRect(), {670, 1610, 380, 280}, "stretched");

  // A horizontal band through the middle, hanging from its top edge.
  WidgetLayout band;
  band.anchorMin = {0, 0.5f};
  band.anchorMax = {1, 0.5f};
  band.pivot = {0.5f, 1};
  band.position = {0, 10};
  // Where the anchors are apart, size is added to their distance: 400 - 40 = 360 wide. Where they
  // coincide it is the size itself, 60 high. The anchor height is 1600 + 150 = 1750, the top edge
  // sits 10 above at 1760, and the bottom is at 1700.
  band.size = {-40, 60};
  GameObject* row = ui.AddPanel(panel, "band", band);
  ExpectRect(row->GetComponent<Widget>()->ScreenRect(), {680, 1700, 360, 60}, "band");

  // Under a plain object: laid out in the panel, the nearest widget above.
  GameObject* group = scene.CreateObject("group", panel);
  WidgetLayout pinned;
  pinned.anchorMin = pinned.anchorMax = {0, 0};
  // The pivot is the tag's lower right corner, placed at (660 + 50, 1600 + 30) = (710, 1630). The
  // tag therefore reaches 100 px to the left, to x = 610, beyond the panel's own edge.
  pinned.pivot = {1, 0};
  pinned.position = {50, 30};
  pinned.size = {100, 40};
  GameObject* tag = ui.AddPanel(group, "tag", pinned);
  ExpectRect(tag->GetComponent<Widget>()->ScreenRect(), {610, 1630, 100, 40}, "pivoted");

  // Moving the panel moves everything inside it.
  panel->GetComponent<Widget>()->anchoredPosition = {-20, -520};
  // The panel dropped by 500, so 1630 becomes 1130. No layout call comes between, so ScreenRect
  // has to work from the current values.
  ExpectRect(tag->GetComponent<Widget>()->ScreenRect(), {610, 1130, 100, 40}, "moved");
}

// The nearest widget above is remembered; a new parent, or a widget added to a plain parent
// later, is still found.
TEST_F(WidgetLayoutTest, ScreenRectFollowsANewParentAndAWidgetAddedAbove) {
  GameObject* left = ui.AddPanel(canvas, "left", WidgetLayout::Anchored({0, 0}, {200, 200}, {100, 100}));
  GameObject* right = ui.AddPanel(canvas, "right", WidgetLayout::Anchored({1, 0}, {200, 200}, {-100, 100}));
  GameObject* box = ui.AddPanel(left, "box", WidgetLayout::Stretch(10));
  Widget* w = box->GetComponent<Widget>();
  ExpectRect(w->ScreenRect(), {110, 110, 180, 180}, "in left");
  // Right's lower left corner is at 1080 - 100 - 200 = 780, so the inset of 10 puts the box at
  // 790. A remembered link to left would still give 110.
  box->SetParent(right, false);
  ExpectRect(w->ScreenRect(), {790, 110, 180, 180}, "in right");

  GameObject* plain = scene.CreateObject("plain", right);
  box->SetParent(plain, false);
  ExpectRect(w->ScreenRect(), {790, 110, 180, 180}, "under a plain object in right");
  Widget* added = plain->AddComponent<Widget>();
  added->anchorMin = added->anchorMax = {0, 0};
  added->pivot = {0, 0};
  // The new widget shares right's lower left corner, so only the size betrays which one the box is
  // laid out in: 100 - 20 = 80 instead of 200 - 20 = 180.
  added->sizeDelta = {100, 100};
  ExpectRect(w->ScreenRect(), {790, 110, 80, 80}, "in the widget added to it");
}

// A button that counts its clicks.
struct Counted {
  Button* button;
  int clicks = 0;
  GameObject* object() const { return button->gameObject(); }
};

void Count(Counted& c) {
  // The listener keeps a reference to the Counted, so that object must stay in place for as long
  // as the button can be clicked.
  c.button->AddListener([&c] { ++c.clicks; });
}

using WidgetTapTest = WidgetFixture;

TEST_F(WidgetTapTest, TapLandsOnTheTopmostShownWidget) {
  Counted a{ui.AddButton(canvas, "a", WidgetLayout::Center({400, 400}), "btn")};
  Counted b{ui.AddButton(canvas, "b", WidgetLayout::Center({400, 400}, {300, 0}), "btn")};
  Count(a);
  Count(b);
  // a's icon lies on a; a's caption sticks out well beyond both buttons.
  ui.AddImage(a.object(), "icon", WidgetLayout::Center({100, 100}), "icon");
  ui.AddLabel(a.object(), "caption", WidgetLayout::Center({1000, 80}), "标签");
  // Button a spans x 340 to 740 and b spans 640 to 1040, so 740 lies in b and on the very edge of
  // a, which still counts as a hit once b is hidden. The caption spans 40 to 1040, so x = 60
  // touches nothing but text.
  const Vec2 overlap{740, 960}, onlyA{400, 960}, icon{540, 960}, captionOnly{60, 960};

  // TapAt returns whether a widget took the tap, which is not the same as a click; the backdrop
  // below takes one without any button being clicked.
  EXPECT_TRUE(input.TapAt(scene, overlap));
  EXPECT_EQ(b.clicks, 1) << "the later sibling is on top";
  EXPECT_TRUE(input.TapAt(scene, icon));
  EXPECT_EQ(a.clicks, 1) << "the icon passes the tap to its button";
  EXPECT_FALSE(input.TapAt(scene, captionOnly)) << "labels let taps through";

  b.object()->SetActive(false);
  EXPECT_TRUE(input.TapAt(scene, overlap));
  EXPECT_EQ(a.clicks, 2) << "a hidden widget takes no tap";
  EXPECT_TRUE(input.TapAt(scene, onlyA));
  EXPECT_EQ(a.clicks, 3);
  EXPECT_EQ(b.clicks, 1);

  // A backdrop inside a hidden popup stops nothing; once shown it takes the tap.
  GameObject* popup = ui.AddPanel(canvas, "popup", WidgetLayout::Stretch());
  ui.AddImage(popup, "backdrop", WidgetLayout::Stretch(), "dim");
  // Hiding the popup must also take its children out of the hit test, as the backdrop itself stays
  // active.
  popup->SetActive(false);
  EXPECT_TRUE(input.TapAt(scene, onlyA));
  EXPECT_EQ(a.clicks, 4);
  popup->SetActive(true);
  EXPECT_TRUE(input.TapAt(scene, onlyA));
  EXPECT_EQ(a.clicks, 4) << "the backdrop is on top and has no button";
  EXPECT_EQ(WidgetInput::WidgetAt(scene, onlyA)->name, "backdrop");

  // A popup scaled to nothing (about to grow in) is not hit.
  popup->SetLocalScale({0, 0, 1});
  EXPECT_TRUE(input.TapAt(scene, onlyA));
  EXPECT_EQ(a.clicks, 5);
  // Both buttons end at y = 1160, and the full-screen popup has no area at this scale.
  EXPECT_FALSE(input.TapAt(scene, {540, 1800})) << "nothing here: the tap goes to the world";
}

TEST_F(WidgetTapTest, ScaledAndMirroredWidgetsAreHitWhereTheyAreDrawn) {
  GameObject* holder = ui.AddPanel(canvas, "holder", WidgetLayout::Anchored({0, 0}, {200, 200}));
  Counted arrow{ui.AddButton(holder, "arrow", WidgetLayout::Stretch(), "arrow")};
  Count(arrow);
  // A negative scale swaps the left and right edges. Mirrored about its middle, the arrow covers
  // the same 0 to 200, so the tap at 50 must still hit.
  arrow.object()->SetLocalScale({-1, 1, 1});  // the left arrow is the right one mirrored
  EXPECT_TRUE(input.TapAt(scene, {50, 50}));
  EXPECT_EQ(arrow.clicks, 1);

  // The child's hit area follows its parent's scale: 0 to 200 becomes 0 to 400, which takes in x =
  // 350 but not 450.
  holder->SetLocalScale({2, 2, 1});  // grows around its pivot, the bottom left corner
  EXPECT_TRUE(input.TapAt(scene, {350, 350}));
  EXPECT_EQ(arrow.clicks, 2);
  EXPECT_FALSE(input.TapAt(scene, {450, 350}));
}

// Records the pointer events it is given.
class Recorder : public PointerHandler {
 public:
  // The log is held by reference and has to exist whenever an event arrives. The name tells apart
  // several recorders on one object.
  explicit Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnPointerDown() override { log_.push_back(name_ + " down"); }
  void OnPointerUp() override { log_.push_back(name_ + " up"); }
  void OnPointerExit() override { log_.push_back(name_ + " exit"); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// The initialisers build on the base fixture's canvas and then on each other, so panel, button and
// btn must keep this order.
struct WidgetPressTest : WidgetFixture {
  std::vector<std::string> log;
  GameObject* panel = ui.AddPanel(canvas, "panel", WidgetLayout::Stretch());
  Button* button = ui.AddButton(panel, "btn", WidgetLayout::Center({300, 120}), "btn");
  GameObject* btn = button->gameObject();
  void SetUp() override {
    // Handlers are called in the order they were added, so the expected logs depend on slot coming
    // before info.
    btn->AddComponent<Recorder>(log, "slot");
    btn->AddComponent<Recorder>(log, "info");
    button->AddListener([this] { log.push_back("click"); });
  }
};

// All handlers get the down before any gets the up, and the click follows once every up has been
// delivered.
TEST_F(WidgetPressTest, PressGivesDownUpToEveryHandlerThenClicks) {
  EXPECT_TRUE(input.Press(btn));
  EXPECT_EQ(log, (std::vector<std::string>{"slot down", "info down", "slot up", "info up", "click"}));
}

TEST_F(WidgetPressTest, APressOnANonInteractableOrHiddenButtonDoesNothing) {
  struct Case {
    const char* what;
    // The changes come in pairs so that one button serves all cases; plain function pointers
    // suffice because the lambdas capture nothing.
    void (*make)(WidgetPressTest&);
    void (*undo)(WidgetPressTest&);
  };
  const Case cases[] = {
      {"not interactable", [](WidgetPressTest& t) { t.button->interactable = false; },
       [](WidgetPressTest& t) { t.button->interactable = true; }},
      {"hidden", [](WidgetPressTest& t) { t.btn->SetActive(false); },
       [](WidgetPressTest& t) { t.btn->SetActive(true); }},
      {"parent hidden", [](WidgetPressTest& t) { t.panel->SetActive(false); },
       [](WidgetPressTest& t) { t.panel->SetActive(true); }},
  };
  for (const Case& c : cases) {
    log.clear();
    c.make(*this);
    EXPECT_FALSE(input.Press(btn)) << c.what;
    EXPECT_FALSE(input.PointerExit(btn)) << c.what;
    EXPECT_TRUE(log.empty()) << c.what;
    // A refused press must not be remembered, or a later release could be matched to it.
    EXPECT_EQ(input.pressed(), nullptr) << c.what;
    c.undo(*this);
    // Pressing again after the undo shows that the refusal left nothing behind that blocks the
    // button.
    EXPECT_TRUE(input.Press(btn)) << c.what;
    EXPECT_EQ(log.back(), "click") << c.what;
  }
  // A tap on the non-interactable button is still taken: it does not reach the world.
  log.clear();
  button->interactable = false;
  EXPECT_TRUE(input.TapAt(scene, {540, 960}));
  EXPECT_TRUE(log.empty());
}

// A press has to stay on its widget from down to up to become a click. Leaving gives up the click
// but not the release, so handlers still get an up for each down.
TEST_F(WidgetPressTest, LeavingOrReleasingElsewhereCancelsTheClick) {
  GameObject* other = ui.AddButton(panel, "other", WidgetLayout::Center({100, 100}, {0, 400}), "btn")->gameObject();

  input.PointerDown(btn);
  EXPECT_TRUE(input.PointerExit(btn));
  EXPECT_TRUE(input.PointerUp(btn));
  EXPECT_EQ(log, (std::vector<std::string>{"slot down", "info down", "slot exit", "info exit", "slot up", "info up"}));

  log.clear();
  input.PointerDown(btn);
  input.PointerUp(other);
  EXPECT_EQ(input.pressed(), nullptr);
  // The release on the other button already ended the press, so this late one has no press to
  // complete.
  input.PointerUp(btn);
  EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 0);
}

TEST_F(WidgetPressTest, AHoldIsReleasedEvenWhenTheButtonTurnedOffMeanwhile) {
  // The last affordable purchase of a hold makes the button non-interactable.
  input.PointerDown(btn);
  // Interactability is checked when a press starts, not when it ends. Otherwise a handler that
  // began repeating on the down would never hear the up. The click is still withheld.
  button->interactable = false;
  log.clear();
  EXPECT_TRUE(input.PointerUp(btn));
  EXPECT_EQ(log, (std::vector<std::string>{"slot up", "info up"}));
  EXPECT_FALSE(input.PointerUp(btn)) << "only the release of that press gets through";
}

TEST_F(WidgetPressTest, AWidgetDestroyedWhilePressedIsForgotten) {
  input.PointerDown(btn);
  // Destroy only marks the panel and its children. The btn pointer stays usable until
  // FlushDestroys, which is why it is passed here and not after the flush.
  scene.Destroy(panel);
  EXPECT_FALSE(input.PointerUp(btn)) << "going away: takes no events";
  input.PointerDown(ui.AddButton(canvas, "again", WidgetLayout::Center({10, 10}), "btn")->gameObject());
  scene.Destroy(scene.FindObject("again"));
  scene.FlushDestroys();
  // Once the pressed object is really gone, pressed() must report null and not a pointer to freed
  // memory.
  EXPECT_EQ(input.pressed(), nullptr);
  EXPECT_FALSE(input.PointerUp(nullptr));
  EXPECT_FALSE(input.Press(nullptr));
}

// A click calls the listeners that were present when it began: second still runs although first
// has removed it, and the four new ones wait for the next click.
TEST_F(WidgetPressTest, AListenerMayRebindTheButtonDuringItsClick) {
  Button* rebind = ui.AddButton(panel, "rebind", WidgetLayout::Center({100, 100}), "btn");
    rebind->AddListener([this, rebind] {
    log.push_back("first");
    // This clears the list that holds the running listener itself, yet the code after it still
    // uses the captured this and rebind, so the click must keep the listener alive until it
    // returns.
    rebind->RemoveAllListeners();
    // Enough new listeners that the list has to grow while the click runs.
    for (const char* name : {"new 1", "new 2", "new 3", "new 4"}) {
      // name points at a string literal, so capturing the pointer by value is enough for a
      // listener that outlives the loop.
      rebind->AddListener([this, name] { log.push_back(name); });
    }
  });
  rebind->AddListener([this] { log.push_back("second"); });

  input.Press(rebind->gameObject());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  log.clear();
  input.Press(rebind->gameObject());
  EXPECT_EQ(log, (std::vector<std::string>{"new 1", "new 2", "new 3", "new 4"}));
}

}  // namespace
