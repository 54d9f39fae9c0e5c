// The scenario runner on a small scene of its own: one manager with an instance
// slot, one component the scene holds once, and a panel of widgets.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/EventReporter.h"
#include "platform/FieldRegistry.h"
#include "platform/GameLoop.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MemorySaveBackend.h"
#include "platform/PointerHandler.h"
#include "platform/PointerInput.h"
#include "platform/SaveStore.h"
#include "platform/Widget.h"
#include "platform/WidgetInput.h"

namespace th {
namespace {

// Feeds short text scripts to ScriptRunner over a live GameLoop and compares the exit status, the
// error text and the printed output with exact expected strings. The fixture registers a scene
// builder and the field and operation names a script may use; a script's own load line then builds
// the scene. Scene, save store and event log belong to the fixture, so a second script in the same
// test carries on from where the first stopped. The managers are created by the scene and get no
// arguments, so they reach the save and the log through these two pointers, which must be set
// before a load.
SaveStore* gSave = nullptr;        // what the test managers load from
EventReporter* gEvents = nullptr;  // where they report

// Carries one member for each kind of value the scripts print or set: float, double, int, bool,
// string, enum, colour, lists, and references to objects and a component. The initial values are
// repeated as text in the expected outputs below, so a changed default must be changed there too.
class TestManager : public Component {
 public:
  // Static, so it outlives each scene and each test. The problem table expects "no live
  // TestManager" after earlier cases have loaded and unloaded a scene, so a slot whose manager is
  // gone has to count as empty.
  static inline Ref<TestManager> instance;
  enum class Mode { Home, Battle, Over };

  // Both kinds of update are asked for because the steps/advance test tells them apart by the two
  // counters fixedSteps and frames.
  TestManager() : Component(kFixedStep | kFrame) {}

  float coinAmount = 0;
  // Not exactly representable: widened to double it would read about 1.64999998. The expected
  // print is 1.65, so this value checks that a float is written in its own precision, next to
  // ratio, which is a double.
  float speed = 1.65f;
  double ratio = 1.875;
  int waveCount = 3;
  bool isGameStart = false;
  std::string mapName = "沙漠";
  // Scripts see an enum as its number: Battle prints as 1, and "set TestManager.mode 2" stores
  // Over.
  Mode mode = Mode::Battle;
  Color tint{1, 0.5f, 0.25f, 1};
  // Three elements are assumed elsewhere: LevelSum reads indexes 0 to 2, and the problem table
  // uses levels[3] as the first index out of range.
  std::vector<int> levels{0, 1, 2};
  std::vector<double> values{0.1, 2.5};
  std::vector<std::string> names{"甲", "乙"};
  Ref<GameObject> panel;
  Ref<GameObject> gone;
  std::vector<Ref<GameObject>> slots;
  Ref<Label> title;
  int fixedSteps = 0;
  int frames = 0;

  void Awake() override {
    // The slot is filled during the load, so script lines after it find this manager. A reload
    // creates another one, which takes the slot over.
    instance = this;
    // The key is read once per manager, so a script has to save-set coins before its load to have
    // an effect here. Without the key the manager starts with 5, which is where totals such as
    // 1005 come from.
    coinAmount = gSave->GetFloat("coins", 5);
  }
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override { ++frames; }

  void GiveCoin(float n) { coinAmount += n; }
  // Three parameters of different types let one call check the conversion of each argument.
  // "Upgrade 0 true ..." lifts levels[0] from 0 to 10, where false would have added 1. at() throws
  // on a bad index, and a negative one becomes a huge size_t and throws as well.
  void Upgrade(int index, bool free, const std::string& label) {
    levels.at(static_cast<size_t>(index)) += free ? 10 : 1;
    mapName = label;
  }
  // Returns a value so that a script can show that call drops it: the line calling LevelSum adds
  // nothing to the expected output.
  int LevelSum() const { return levels[0] + levels[1] + levels[2]; }
  void SaveCoins() { gSave->SetFloat("coins", coinAmount); }
  void Report(const std::string& name) {
    // Mixes an integer, a string, a bool and a float so that one event shows how each is printed.
    // The fields are read at the moment of the call, so two reports with a set between them keep
    // different level numbers even when both are printed later.
    gEvents->Report(name, {{"level_number", int32_t{waveCount}}, {"level_name", mapName}, {"level_random", false},
                           {"price", 1.875f}});
  }
};

// Found in the scene, not through a slot.
class TestHealth : public Component {
 public:
  // Set to -12.5 by one script, which also covers a negative number in a field found through the
  // scene.
  float currentHealth = 100;
};

// Counts raw pointer events apart from the button's click, so a test can see a release that
// reached the object without clicking it.
class HoldCounter : public PointerHandler {
 public:
  int downs = 0, ups = 0, exits = 0;
  void OnPointerDown() override { ++downs; }
  void OnPointerUp() override { ++ups; }
  void OnPointerExit() override { ++exits; }
};

// Runs again for every load and reload, so each scene starts from the same state. The order in
// which children are created is part of the tests: paths such as panel/1/0 are child positions,
// and a new child placed before BuyButton would shift them all.
void BuildScene(Scene& scene) {
  GameObject* root = scene.CreateObject("Managers");
  auto* m = root->AddComponent<TestManager>();
  root->AddComponent<TestHealth>();

  GameObject* panel = scene.CreateObject("Panel");
  panel->AddComponent<Widget>();
  GameObject* title = scene.CreateObject("Title", panel);  // child 0
  auto* label = title->AddComponent<Label>();
  label->text = "波次<color=yellow>1</color>";
  label->color = Color(1, 0.92156863f, 0.015686275f, 1);
  GameObject* buy = scene.CreateObject("BuyButton", panel);  // child 1
  buy->AddComponent<Widget>();
  buy->AddComponent<Image>()->color = Color(0.2f, 0.4f, 0.6f, 0.8f);
  buy->AddComponent<Button>()->AddListener([] { TestManager::instance->coinAmount += 1; });
  buy->AddComponent<HoldCounter>();
  GameObject* bar = scene.CreateObject("Bar", buy);  // child 1/0
  auto* image = bar->AddComponent<Image>();
  image->fillAmount = 0.375f;
  GameObject* hidden = scene.CreateObject("Hidden", panel);  // child 2
  // Inactive itself, while its child Inner stays active. That gives the two answers the widget
  // queries tell apart: Inner is shown (its own state) but not visible (a parent is off).
  hidden->SetActive(false);
  GameObject* inner = scene.CreateObject("Inner", hidden);  // child 2/0
  // Adds 100 where the other button adds 1, so a click that wrongly got through to the hidden
  // panel would stand out in the coin total.
  inner->AddComponent<Button>()->AddListener([] { TestManager::instance->coinAmount += 100; });

  // A camera at the origin looking along +z: a beacon 10 ahead shows in the
  // middle of the screen (on the button), a marker down and to the left of it
  // on nothing, and one far to the side off the screen.
  scene.SetMainCamera(scene.CreateObject("Camera")->AddComponent<Camera>());
  scene.CreateObject("Beacon")->SetPosition({0, 0, 10});
  scene.CreateObject("Marker")->SetPosition({-2, -2, 10});
  scene.CreateObject("Aside")->SetPosition({50, 0, 10});
  // Same place as Beacon but inactive, so tap-object can refuse it for being hidden and not for
  // being off the screen.
  GameObject* unseen = scene.CreateObject("Unseen");
  unseen->SetPosition({0, 0, 10});
  unseen->SetActive(false);

  m->panel = panel;
  m->title = label;
  // The same objects as children 1 and 2 of the panel, so scripts can reach one widget both
  // through the list and through a path.
  m->slots = {buy, hidden};
  GameObject* doomed = scene.CreateObject("Doomed");
  // The reference is taken before the object is destroyed; it must then read as none, both when
  // printed and when pressed.
  m->gone = doomed;
  scene.Destroy(doomed);
}

// Owns everything a ScriptHost refers to, so that the loop, save and logs outlast the short-lived
// runner made by each Run. No scene is loaded here, which lets a test write saved keys first.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  ScriptRunnerTest() : save_(std::make_unique<MemorySaveBackend>()) {
    gSave = &save_;
    gEvents = &events_;
    // Registers the builder without running it; the load line in a script does that.
    loop_.RegisterScene("Game", BuildScene);
    TH_CLASS(fields_, TestManager);
    // Takes the loop as well, since TestHealth has no instance slot and must be looked up in
    // whichever scene is loaded at the time.
    TH_SCENE_CLASS(fields_, loop_, TestHealth);
    // A script can name a member only after it is registered here under its C++ name; other names
    // are refused with "has no field" or "has no operation".
    TH_FIELD(fields_, TestManager, coinAmount);
    TH_FIELD(fields_, TestManager, speed);
    TH_FIELD(fields_, TestManager, ratio);
    TH_FIELD(fields_, TestManager, waveCount);
    TH_FIELD(fields_, TestManager, isGameStart);
    TH_FIELD(fields_, TestManager, mapName);
    TH_FIELD(fields_, TestManager, mode);
    TH_FIELD(fields_, TestManager, tint);
    TH_FIELD(fields_, TestManager, levels);
    TH_FIELD(fields_, TestManager, values);
    TH_FIELD(fields_, TestManager, names);
    TH_FIELD(fields_, TestManager, panel);
    TH_FIELD(fields_, TestManager, gone);
    TH_FIELD(fields_, TestManager, slots);
    TH_FIELD(fields_, TestManager, title);
    TH_FIELD(fields_, TestManager, fixedSteps);
    TH_FIELD(fields_, TestManager, frames);
    TH_OP(fields_, TestManager, GiveCoin);
    TH_OP(fields_, TestManager, Upgrade);
    TH_OP(fields_, TestManager, LevelSum);
    TH_OP(fields_, TestManager, SaveCoins);
    TH_OP(fields_, TestManager, Report);
    TH_FIELD(fields_, TestHealth, currentHealth);
  }
  ~ScriptRunnerTest() override {
    // Must come first. Members are destroyed in reverse order of declaration, so save_ and events_
    // would go before loop_; unloading here ends the managers while the store, the log and the two
    // pointers to them still hold.
    loop_.UnloadScene();
    gSave = nullptr;
    gEvents = nullptr;
  }

  // Runs a script; returns its standard output. status_ and err_ hold the rest.
  std::string Run(const std::string& script) {
    // Each call makes its own runner and streams, but the scene, save and pointer stay as the
    // previous script left them. That is why later scripts in a test can press or tap without a
    // load of their own.
    std::ostringstream out, err;
    ScriptHost host{loop_, save_, fields_, input_, [this](ScriptCommand::AdAnswer a) { ads_.push_back(a); }};
    // The pointer and the event log are optional parts of the host, set by name after the required
    // ones. The last test leaves them out to check what their commands do then.
    host.pointer = &pointer_;
    host.events = &events_;
    ScriptRunner runner(std::move(host), out);
    status_ = runner.Run(script, err);
    err_ = err.str();
    return out.str();
  }

  GameLoop loop_;
  SaveStore save_;
  FieldRegistry fields_;
  WidgetInput input_;
  PointerInput pointer_;
  EventReporter events_;
  std::vector<ScriptCommand::AdAnswer> ads_;
  // Starts at a value none of the tests expects, so a status read before a script has run cannot
  // pass as a result.
  int status_ = -1;
  std::string err_;
};

// The save-set line stands before load because the manager reads coins as it is created; after it,
// the print would show 5 instead of 211.5.
TEST_F(ScriptRunnerTest, PrintsEveryKindOfFieldInTheValueFormat) {
  std::string out = Run(R"(
save-set coins float 211.5   # read by the manager's creation step
load
print TestManager.coinAmount
print TestManager.speed
print TestManager.ratio
print TestManager.waveCount
print TestManager.isGameStart
print TestManager.mapName
print TestManager.mode
print TestManager.tint
print TestManager.levels[2]
print TestManager.levels.size
print TestManager.values[0]
print TestManager.names[1]
print TestManager.panel
print TestManager.gone
print TestManager.slots[1]
print TestManager.title
print TestHealth.currentHealth
)");
  EXPECT_EQ(status_, 0) << err_;
  // Comparing the whole output also proves that save-set and load print nothing themselves.
  EXPECT_EQ(out,
            "TestManager.coinAmount = 211.5\n"
            "TestManager.speed = 1.65\n"
            "TestManager.ratio = 1.875\n"
            "TestManager.waveCount = 3\n"
            "TestManager.isGameStart = false\n"
            "TestManager.mapName = 沙漠\n"
            "TestManager.mode = 1\n"
            "TestManager.tint = 1, 0.5, 0.25, 1\n"
            "TestManager.levels[2] = 2\n"
            "TestManager.levels.size = 3\n"
            "TestManager.values[0] = 0.1\n"
            "TestManager.names[1] = 乙\n"
            "TestManager.panel = Panel\n"
            "TestManager.gone = none\n"
            "TestManager.slots[1] = Hidden\n"
            "TestManager.title = Title\n"
            "TestHealth.currentHealth = 100\n");
}

// A set takes the rest of the line as its text, so 丙 丁 keeps its blank without quotes, while call
// splits its arguments at blanks and needs quotes around 新 地图. GiveCoin makes 5 + 1000 = 1005, and
// Upgrade replaces the map name set a few lines earlier.
TEST_F(ScriptRunnerTest, SetWritesFieldsAndElementsAndCallRunsOperationsSilently) {
  std::string out = Run(R"(
load
set TestManager.speed 0.1
set TestManager.isGameStart true
set TestManager.mapName "两个 词"
set TestManager.mode 2
set TestManager.tint 0, 1, 0.5, 0.25
set TestManager.levels[1] 7
set TestManager.names[0] 丙 丁
set TestHealth.currentHealth -12.5
call TestManager.GiveCoin 1000
call TestManager.Upgrade 0 true "新 地图"
call TestManager.LevelSum
print TestManager.speed
print TestManager.isGameStart
print TestManager.mode
print TestManager.tint
print TestManager.levels[0]
print TestManager.levels[1]
print TestManager.names[0]
print TestHealth.currentHealth
print TestManager.coinAmount
print TestManager.mapName
)");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(out,
            "TestManager.speed = 0.1\n"
            "TestManager.isGameStart = true\n"
            "TestManager.mode = 2\n"
            "TestManager.tint = 0, 1, 0.5, 0.25\n"
            "TestManager.levels[0] = 10\n"
            "TestManager.levels[1] = 7\n"
            "TestManager.names[0] = 丙 丁\n"
            "TestHealth.currentHealth = -12.5\n"
            "TestManager.coinAmount = 1005\n"
            "TestManager.mapName = 新 地图\n");
}

// A key that was never written prints as 0 for both types. The coins go from the default 5 to
// 7.25, are saved, and come back after the reload; waveCount was set to 9 but not saved, so it
// falls back to its initial 3.
TEST_F(ScriptRunnerTest, SavedKeysWorkBeforeAndAfterALoadAndSurviveAReload) {
  std::string out = Run(R"(
save-set tutkey int 3
print-save tutkey int
print-save never int
print-save never float
load
call TestManager.GiveCoin 2.25
call TestManager.SaveCoins
print-save coins float
set TestManager.waveCount 9
reload
print TestManager.waveCount
print TestManager.coinAmount
)");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(out,
            "tutkey = 3\n"
            "never = 0\n"
            "never = 0\n"
            "coins = 7.25\n"
            "TestManager.waveCount = 3\n"  // a new manager after the reload
            "TestManager.coinAmount = 7.25\n");
}

// Five steps raise fixedSteps to 5 and leave frames at 0. One second of advance then adds 60
// frames and 50 fixed steps, giving 55, so a fixed step lasts a fiftieth of a second. Zero is
// accepted by both commands and changes nothing.
TEST_F(ScriptRunnerTest, StepsRunOnlyFixedStepsWhileAdvanceRunsFramesOfASixtiethOfASecond) {
  std::string out = Run(R"(
load
steps 5
print TestManager.fixedSteps
print TestManager.frames
advance 1
print TestManager.fixedSteps
print TestManager.frames
steps 0
advance 0
print TestManager.frames
)");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(out,
            "TestManager.fixedSteps = 5\n"
            "TestManager.frames = 0\n"
            "TestManager.fixedSteps = 55\n"
            "TestManager.frames = 60\n"
            "TestManager.frames = 60\n");
}

// Color is answered by whatever the object draws with: the label for Title, the image for
// BuyButton. Paths may start at an object field, a list element or a component reference.
TEST_F(ScriptRunnerTest, WidgetQueriesFollowChildPositions) {
  std::string out = Run(R"(
load
print TestManager.panel/0.text
print TestManager.title.color
print TestManager.panel/1.color
print TestManager.panel/1/0.fill
print TestManager.slots[0].interactable
print TestManager.slots[0]/0.shown
print TestManager.slots[1].shown
print TestManager.slots[1]/0.shown
print TestManager.slots[1]/0.visible
print TestManager.panel.visible
)");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(out,
            "TestManager.panel/0.text = 波次<color=yellow>1</color>\n"
            "TestManager.title.color = 1, 0.92156863, 0.015686275, 1\n"
            "TestManager.panel/1.color = 0.2, 0.4, 0.6, 0.8\n"
            "TestManager.panel/1/0.fill = 0.375\n"
            "TestManager.slots[0].interactable = true\n"
            "TestManager.slots[0]/0.shown = true\n"
            "TestManager.slots[1].shown = false\n"
            "TestManager.slots[1]/0.shown = true\n"
            "TestManager.slots[1]/0.visible = false\n"
            "TestManager.panel.visible = true\n");
}

// The total goes 0 to 1 with the press, stays at 1 through the hidden button and the cancelled
// click, and reaches 2 with the tap at the centre. Pressing a hidden widget is no error: the
// script runs on.
TEST_F(ScriptRunnerTest, PointerInputActsAsAFingerAndIgnoresHiddenOrDisabledWidgets) {
  std::string out = Run(R"(
save-set coins float 0
load
press TestManager.slots[0]
print TestManager.coinAmount
press TestManager.slots[1]/0     # inside a hidden panel
print TestManager.coinAmount
down TestManager.panel/1
exit TestManager.panel/1         # leaving the button cancels its click
up TestManager.panel/1
print TestManager.coinAmount
tap 540 960                      # the button sits in the middle of the screen
tap 10 10                        # nothing there
print TestManager.coinAmount
)");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(out,
            "TestManager.coinAmount = 1\n"
            "TestManager.coinAmount = 1\n"
            "TestManager.coinAmount = 1\n"
            "TestManager.coinAmount = 2\n");
  auto* hold = TestManager::instance->slots[0]->GetComponent<HoldCounter>();
  // The press, the separate down and the tap each count once; the hidden button and the tap at 10,
  // 10 add nothing.
  EXPECT_EQ(hold->downs, 3);
  EXPECT_EQ(hold->exits, 1);
  EXPECT_EQ(hold->ups, 3) << "press, the up after the exit (no click), and the tap";

  // A disabled button is treated like a hidden one: the press is ignored, the script continues,
  // and the total stays at the 2 left by the first script.
  TestManager::instance->slots[0]->GetComponent<Button>()->interactable = false;
  out = Run("press TestManager.slots[0]\nprint TestManager.coinAmount\nprint TestManager.slots[0].interactable\n");
  EXPECT_EQ(out, "TestManager.coinAmount = 2\nTestManager.slots[0].interactable = false\n");
}

// A tap that no widget takes is a finger on the world: down and up at the point
// within the coming frame. tap-object taps where the camera shows an object;
// print-count counts the shown objects of a name.
TEST_F(ScriptRunnerTest, TapsThatMissEveryWidgetReachTheWorldsPointerAndObjectsAreFoundByName) {
  // Beacon projects onto the middle of the screen, so tap-object hits the button just as the plain
  // tap does, and the two clicks make 2.
  std::string out = Run(R"(
save-set coins float 0
load
tap 540 960
tap-object Beacon
print TestManager.coinAmount
print-count Beacon
print-count Unseen
print-count Doomed
)");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(out, "TestManager.coinAmount = 2\nBeacon = 1\nUnseen = 0\nDoomed = 0\n")
      << "both taps clicked the button; hidden and removed objects are not counted";
  EXPECT_EQ(pointer_.presses(), 0u) << "a tap on a widget never reaches the world";

  Run("tap 10 20\n");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(pointer_.presses(), 1u);
  // Both edges fall in the same frame and nothing is held afterwards, so code polling the pointer
  // sees a complete tap.
  EXPECT_TRUE(pointer_.wentDownThisFrame());
  EXPECT_TRUE(pointer_.wentUpThisFrame());
  EXPECT_FALSE(pointer_.held());
  EXPECT_EQ(pointer_.position().x, 10);
  EXPECT_EQ(pointer_.position().y, 20);

  Run("tap-object Marker\n");
  EXPECT_EQ(status_, 0) << err_;
  // The expected point comes from the scene's own camera, so the test does not depend on its field
  // of view. The comparisons with 540 and 960 then make sure the point really lies left of and
  // below the centre, with y growing upwards.
  Vec3 expected = loop_.scene()->mainCamera()->WorldToScreenPoint({-2, -2, 10});
  EXPECT_EQ(pointer_.presses(), 2u);
  EXPECT_FLOAT_EQ(pointer_.position().x, expected.x);
  EXPECT_FLOAT_EQ(pointer_.position().y, expected.y);
  EXPECT_LT(expected.x, 540);
  EXPECT_LT(expected.y, 960);
}

// The first print-events finds nothing, and the repeated one prints nothing because the events
// before it were already written. The technical event comes out after the waveCount line although
// it was reported before it: output happens at print-events, not at the report.
TEST_F(ScriptRunnerTest, PrintEventsWritesEachEventOnceInOrder) {
  std::string out = Run(R"(
print-events
load
call TestManager.Report level_start
set TestManager.waveCount 4
set TestManager.mapName 冰封 峡谷
call TestManager.Report level_finish
print-events
print-events
call TestManager.Report technical
print TestManager.waveCount
print-events
)");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(out,
            "event level_start level_number=3 level_name=沙漠 level_random=false price=1.875\n"
            "event level_finish level_number=4 level_name=冰封 峡谷 level_random=false price=1.875\n"
            "TestManager.waveCount = 4\n"
            "event technical level_number=4 level_name=冰封 峡谷 level_random=false price=1.875\n");
}

TEST_F(ScriptRunnerTest, PrintEventsStopsWhenTheLogLetEventsGoUnprinted) {
  // Room for two events and three reports: a is dropped when c arrives. The script must then fail
  // at print-events and name the one lost event, and b and c are not printed either, so a gap
  // cannot pass unnoticed.
  events_.SetLogCapacity(2);
  std::string out = Run("load\ncall TestManager.Report a\ncall TestManager.Report b\ncall TestManager.Report c\n"
                        "print-events\n");
  EXPECT_EQ(status_, ScriptRunner::kScriptFailed);
  EXPECT_EQ(err_, "line 5: events were lost from the log before they were printed (1 of them); print them more "
                  "often: print-events\n");
  EXPECT_EQ(out, "");
}

TEST_F(ScriptRunnerTest, AdsCommandsReachTheProvider) {
  // No load is needed, since these lines go straight to the host's callback. Comparing the whole
  // list below checks the order as well as the values.
  Run("ads nofill\nads fill\nads abandon\nads finish\n");
  EXPECT_EQ(status_, 0) << err_;
  using A = ScriptCommand::AdAnswer;
  EXPECT_EQ(ads_, (std::vector<A>{A::NoFill, A::Fill, A::Abandon, A::Finish}));
  Run("ads seconds 3\n");
  EXPECT_EQ(status_, 2) << "refused where the host cannot set the length";
}

TEST_F(ScriptRunnerTest, CommentsBlankLinesAndQuotes) {
  std::string out = Run(
      "# a whole-line comment\n"
      "\n"
      "   \t\n"
      "load# not a comment start, so this line is malformed?\n");
  EXPECT_EQ(status_, 2) << "'#' inside a word does not start a comment";
  // One script covers a byte-order mark, a '#' inside a word, a trailing comment, a quoted '#', an
  // empty quoted value and a CRLF line end. A hex escape takes in every hex digit that follows it,
  // so the text after \xBF must not begin with a digit or a letter from a to f; the l of load ends
  // it.
  out = Run(
      "\xEF\xBB\xBFload   # comment after a blank (and a byte-order mark before the first command)\n"
      "set TestManager.mapName <color=#ff0000>红</color> # trailing comment\n"
      "print TestManager.mapName\n"
      "set TestManager.mapName \"# kept\"\n"
      "print TestManager.mapName\n"
      "set TestManager.mapName \"\"\n"
      "print TestManager.mapName\r\n");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_EQ(out,
            "TestManager.mapName = <color=#ff0000>红</color>\n"
            "TestManager.mapName = # kept\n"
            "TestManager.mapName = \n");
}

// Every problem stops the script with status 2 and one line naming the line number,
// the problem and the text. Problems the whole-script check finds stop it before
// anything runs; the others after the lines before them.
TEST_F(ScriptRunnerTest, ProblemsStopTheScriptNamingTheLine) {
  struct Case {
    const char* script;
    const char* error;   // the whole standard error
    const char* output;  // what was printed before
  } cases[] = {
      {"load\nprnt TestManager.waveCount\n", "line 2: unknown command 'prnt': prnt TestManager.waveCount\n", ""},
      {"load\nprint Nobody.waveCount\n", "line 2: unknown class 'Nobody': print Nobody.waveCount\n", ""},
      {"load\n\nprint TestManager.wave\n", "line 3: TestManager has no field 'wave': print TestManager.wave\n", ""},
      {"call TestManager.Give 1", "line 1: TestManager has no operation 'Give': call TestManager.Give 1\n", ""},
      {"call TestManager.coinAmount 1",
       "line 1: TestManager.coinAmount is a field, not an operation: call TestManager.coinAmount 1\n", ""},
      {"call TestManager.Upgrade 1 true",
       "line 1: TestManager.Upgrade takes 3 arguments (int, bool, string), not 2: call TestManager.Upgrade 1 true\n",
       ""},
      {"steps -1", "line 1: '-1' is not a number of steps: steps -1\n", ""},
      {"steps 180001", "line 1: at most 180000 fixed steps at once (is 180001): steps 180001\n", ""},
      {"advance 3600.5", "line 1: at most 3600 seconds at once (is 3600.5): advance 3600.5\n", ""},
      {"advance nan", "line 1: 'nan' is not a number of seconds: advance nan\n", ""},
      {"save-set k float 1e40", "line 1: '1e40' is not a number: save-set k float 1e40\n", ""},
      {"load\nset TestManager.coinAmount inf",
       "line 2: TestManager.coinAmount expects a number, not 'inf': set TestManager.coinAmount inf\n", ""},
      {"steps", "line 1: expected a number of fixed steps: steps\n", ""},
      {"load now", "line 1: unexpected 'now' at the end of the line: load now\n", ""},
      {"save-set k double 1", "line 1: expected int or float, not 'double': save-set k double 1\n", ""},
      {"save-set k int 1.5", "line 1: '1.5' is not a 32-bit integer: save-set k int 1.5\n", ""},
      {"print TestManager.panel/0", "line 1: say what to print of the widget: .text, .shown, .visible, "
                                    ".interactable, .fill or .color: print TestManager.panel/0\n", ""},
      {"print TestManager.panel.name",
       "line 1: unknown query '.name' (size, text, shown, visible, interactable, fill or color): "
       "print TestManager.panel.name\n", ""},
      {"print TestManager.coinAmount.text", "line 1: TestManager.coinAmount is not a widget: "
                                            "print TestManager.coinAmount.text\n", ""},
      {"press TestManager.levels[0]", "line 1: TestManager.levels is not a widget: press TestManager.levels[0]\n",
       ""},
      {"print TestManager.waveCount[0]", "line 1: TestManager.waveCount is not a list: "
                                          "print TestManager.waveCount[0]\n", ""},
      {"set TestManager.panel 3", "line 1: TestManager.panel holds an object and cannot be set by name: "
                                  "set TestManager.panel 3\n", ""},
      {"call TestManager.Upgrade 0 \"open", "line 1: unclosed or misplaced quote: call TestManager.Upgrade 0 \"open\n",
       ""},
      // Found while running.
      {"print TestManager.waveCount\n",
       "line 1: no live TestManager (is the scene loaded?): print TestManager.waveCount\n", ""},
      {"load\nprint TestManager.waveCount\ncall TestManager.GiveCoin lots\nprint TestManager.waveCount\n",
       "line 3: argument 1 of TestManager.GiveCoin (float) cannot be 'lots': call TestManager.GiveCoin lots\n",
       "TestManager.waveCount = 3\n"},
      {"load\nset TestManager.waveCount 1.5",
       "line 2: TestManager.waveCount expects a whole number, not '1.5': set TestManager.waveCount 1.5\n", ""},
      {"load\nset TestManager.isGameStart yes",
       "line 2: TestManager.isGameStart expects true or false, not 'yes': set TestManager.isGameStart yes\n", ""},
      {"load\nprint TestManager.levels[3]",
       "line 2: TestManager.levels[3] is out of range: the list has 3 elements: print TestManager.levels[3]\n", ""},
      {"load\nprint TestManager.levels",
       "line 2: TestManager.levels is a list of 3; name an element [i] or its .size: print TestManager.levels\n", ""},
      {"load\nset TestManager.levels 3",
       "line 2: TestManager.levels is a list of 3; name an element [i] or its .size: set TestManager.levels 3\n", ""},
      {"load\npress TestManager.gone", "line 2: TestManager.gone is none: press TestManager.gone\n", ""},
      {"load\nprint TestManager.panel/1/4.shown",
       "line 2: TestManager.panel/1 ('BuyButton') has no child 4 (it has 1): print TestManager.panel/1/4.shown\n", ""},
      {"load\nprint TestManager.panel.text", "line 2: widget 'Panel' has no text: print TestManager.panel.text\n", ""},
      {"load\nprint TestManager.panel/0.fill", "line 2: widget 'Title' has no image: print TestManager.panel/0.fill\n",
       ""},
      {"load\nprint TestManager.panel.interactable",
       "line 2: widget 'Panel' is not a button: print TestManager.panel.interactable\n", ""},
      {"tap 1 2", "line 1: no scene is loaded: tap 1 2\n", ""},
      {"tap-object", "line 1: expected an object name: tap-object\n", ""},
      {"print-events now", "line 1: unexpected 'now' at the end of the line: print-events now\n", ""},
      {"load\ntap-object Nobody", "line 2: no shown object is named 'Nobody': tap-object Nobody\n", ""},
      {"load\ntap-object Unseen", "line 2: no shown object is named 'Unseen': tap-object Unseen\n", ""},
      {"load\ntap-object Aside", "line 2: 'Aside' is not on the screen: tap-object Aside\n", ""},
  };
  for (const Case& c : cases) {
    // Cases share one loop, so a scene loaded by an earlier one has to go first; otherwise "tap 1
    // 2" would find a scene where the error "no scene is loaded" is expected.
    loop_.UnloadScene();
    std::string out = Run(c.script);
    EXPECT_EQ(status_, ScriptRunner::kScriptFailed) << c.script;
    EXPECT_EQ(err_, c.error) << c.script;
    EXPECT_EQ(out, c.output) << c.script;
  }
}

TEST_F(ScriptRunnerTest, AScriptWithoutAnAdProviderRefusesAdsLines) {
  std::ostringstream out, err;
  // Built by hand because Run passes an advertisement callback each time; the empty braces here
  // stand for a host without one.
  ScriptRunner runner(ScriptHost{loop_, save_, fields_, input_, {}}, out);
  EXPECT_EQ(runner.Run("load\nads fill\n", err), 2);
  EXPECT_EQ(err.str(), "line 2: this program has no simulated advertisement provider: ads fill\n");
}

TEST_F(ScriptRunnerTest, WithoutAWorldPointerOrAnEventLogTheirCommandsDoNothingOrAreRefused) {
  std::ostringstream out, err;
  ScriptRunner runner(ScriptHost{loop_, save_, fields_, input_, {}}, out);
  // A tap that hits no widget has nowhere to go without a world pointer and is dropped with status
  // 0, whereas print-events without a log is refused.
  EXPECT_EQ(runner.Run("load\ntap 10 20\n", err), 0) << err.str();
  EXPECT_EQ(pointer_.presses(), 0u);
  // The same error stream serves both scripts. The exact comparison below relies on the first one
  // having written nothing to it.
  EXPECT_EQ(runner.Run("load\nprint-events\n", err), 2);
  EXPECT_EQ(err.str(), "line 2: this program keeps no analytics events: print-events\n");
}

}  // namespace
}  // namespace th
