// The scene's contracts: creation before start-up, declared start order,
// deferred destroy, handles that read as none, fixed steps per real second at
// each speed, and scaled against real waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameLoop.h"
#include "platform/Routine.h"

using namespace th;

namespace {

// Every Probe in this file writes here, whichever loop or scene owns it, so the fixture empties it
// before each test and only the current test's events are compared.
std::vector<std::string> g_log;

class Probe : public Component {
 public:
  Probe(std::string n, int order = 0) : Component(kFixedStep | kFrame), name(std::move(n)), order_(order) {}
  std::string name;
  int fixedSteps = 0;
  int frames = 0;
  void Awake() override { g_log.push_back("awake " + name); }
  void Start() override { g_log.push_back("start " + name); }
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override { ++frames; }
  void OnDestroy() override { g_log.push_back("destroy " + name); }
  // Lower numbers start first; probes with the same number start in the order they were created.
  int StartOrder() const override { return order_; }

 private:
  int order_;
};

class Waiter : public Component {
 public:
  std::vector<std::string> events;
  // Waits in game time, so the pause between the two events stretches or stops with timeScale.
  // Real below waits on the real clock instead.
  Routine Scaled() {
    events.push_back("scaled begin");
    co_await WaitForSeconds(1.0);
    events.push_back("scaled end");
  }
  Routine Real() {
    events.push_back("real begin");
    co_await WaitForSecondsRealtime(1.0);
    events.push_back("real end");
  }
};

// Shows or hides an object in its own fixed step, when told to.
class Shower : public Component {
 public:
  Shower() : Component(kFixedStep) {}
  GameObject* target = nullptr;
  bool show = true;
  // Armed for one step only: FixedUpdate clears it before acting, so later steps do not undo what
  // the test does to the target by hand.
  bool armed = false;
  void FixedUpdate() override {
    if (!armed) return;
    armed = false;
    target->SetActive(show);
  }
};

struct SceneTest : ::testing::Test {
  GameLoop loop;
  void SetUp() override { g_log.clear(); }
};

}  // namespace

TEST_F(SceneTest, CreationStepsAllRunBeforeStartUpStepsWhichFollowTheirDeclaredOrder) {
  // Created out of start order on purpose: "screens" comes first but declares 10, while "run"
  // comes second and declares 0. "misc" ties with "screens", which shows that ties keep creation
  // order.
  loop.RegisterScene("Game", [](Scene& s) {
    s.CreateObject("screens")->AddComponent<Probe>("screens", 10);
    s.CreateObject("run")->AddComponent<Probe>("run", 0);
    s.CreateObject("misc")->AddComponent<Probe>("misc", 10);
  });
  ASSERT_TRUE(loop.LoadScene("Game"));
  std::vector<std::string> expected = {"awake screens", "awake run",    "awake misc",
                                       "start run",     "start screens", "start misc"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheStepAndHandlesThenReadAsNone) {
  loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("enemy")->AddComponent<Probe>("enemy"); });
  loop.LoadScene("Game");
  Scene& s = *loop.scene();
  GameObject* enemy = s.FindObject("enemy");
  Ref<GameObject> ref(enemy);
  // The component gets a handle of its own, because it must read as none together with its object.
  // The raw enemy pointer is not to be used after the flush.
  Ref<Probe> probe(enemy->GetComponent<Probe>());
  s.Destroy(enemy);
  EXPECT_TRUE(ref) << "still there until the step ends";
  // Does the end-of-step removal by hand, so no step has to run between the two checks of the
  // handle.
  s.FlushDestroys();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe);
  EXPECT_EQ(g_log.back(), "destroy enemy");
}

TEST_F(SceneTest, DelayedDestroyRunsOnGameTimeAndChildrenGoWithTheirParent) {
  loop.RegisterScene("Game", [](Scene& s) {
    GameObject* fx = s.CreateObject("fx");
    s.CreateObject("spark", fx);
    // Only the parent is scheduled. At 0.02 s a step the delay is 50 steps: after 49 the clock
    // stands at 0.98 s and the child still lives, and the 50th takes both.
    s.Destroy(fx, 1.0);
  });
  loop.LoadScene("Game");
  Ref<GameObject> spark(loop.scene()->FindObject("spark"));
  loop.RunFixedSteps(49);
  EXPECT_TRUE(spark);
  loop.RunFixedSteps(1);
  EXPECT_FALSE(spark);
}

TEST_F(SceneTest, FixedStepsPerRealSecondFollowTheGameSpeed) {
  struct Case {
    // Expected steps are speed times 50, cut to a whole number: 1.65 gives 82.5, so 82. The check
    // allows one step either way for the half step left over.
    float speed;
    int steps;
  } cases[] = {{0.0f, 0}, {1.0f, 50}, {1.65f, 82}, {2.35f, 117}, {3.25f, 162}, {5.25f, 262}};
  for (const Case& c : cases) {
    GameLoop l;
    l.RegisterScene("Game", [](Scene& s) { s.CreateObject("p")->AddComponent<Probe>("p"); });
    l.LoadScene("Game");
    l.time().timeScale = c.speed;
    l.Advance(1.0);
    auto* p = l.scene()->FindObject("p")->GetComponent<Probe>();
    EXPECT_NEAR(p->fixedSteps, c.steps, 1) << "speed " << c.speed;
    // Frames follow real time, so one second gives 60 of them at every speed, even when paused.
    EXPECT_EQ(p->frames, 60);
    // A fixed step covers 0.02 game seconds, which at speed 2 would be 0.01 real seconds. Speed 0
    // has its own case, as the division would not give a usable number.
    EXPECT_FLOAT_EQ(l.time().fixedUnscaledDeltaTime(), c.speed > 0 ? 0.02f / c.speed : 0.0f);
  }
}

// The loop passes over components on hidden objects without looking at them; whatever may show
// such an object again (showing it or any ancestor, a new parent) has it stepping at once, even
// within the same step when the change comes from a component earlier in the list.
TEST_F(SceneTest, ComponentsUnderHiddenObjectsStepAgainTheMomentTheyAreShown) {
  loop.RegisterScene("Game", [](Scene& s) {
    // Must be created before the slot: its component then steps earlier, and the same-step check
    // below depends on that order.
    s.CreateObject("shower")->AddComponent<Shower>();
    GameObject* panel = s.CreateObject("panel");
    GameObject* row = s.CreateObject("row", panel);
    s.CreateObject("slot", row)->AddComponent<Probe>("slot");
    s.CreateObject("elsewhere");
  });
  loop.LoadScene("Game");
  Scene& s = *loop.scene();
  GameObject* panel = s.FindObject("panel");
  GameObject* row = s.FindObject("row");
  GameObject* slot = s.FindObject("slot");
  auto* probe = slot->GetComponent<Probe>();
  auto* shower = s.FindObject("shower")->GetComponent<Shower>();
  // Counts only the steps the probe takes during these n loop steps, so each stage below stands
  // apart from the totals before it.
  auto steps = [&](int n) {
    int before = probe->fixedSteps;
    loop.RunFixedSteps(n);
    return probe->fixedSteps - before;
  };
  ASSERT_EQ(steps(2), 2);

  panel->SetActive(false);
  EXPECT_EQ(steps(3), 0);
  shower->target = panel;  // shown by a component that steps before the slot's
  shower->armed = true;
  // One step does both: the shower shows the panel, then the slot's probe, later in the list,
  // still gets its turn. A wake-up put off to the next step would give 0.
  EXPECT_EQ(steps(1), 1);

  row->SetActive(false);  // a hidden parent between
  EXPECT_EQ(steps(2), 0);
  // Nothing is shown here. The slot leaves the hidden row for a visible parent, and that alone
  // must wake its component.
  slot->SetParent(s.FindObject("elsewhere"));
  EXPECT_EQ(steps(1), 1);

  slot->SetActive(false);  // the object itself, with frames too
  EXPECT_EQ(steps(2), 0);
  int frames = probe->frames;
  loop.Frame(1.0 / 60);
  EXPECT_EQ(probe->frames, frames);
  slot->SetActive(true);
  loop.Frame(1.0 / 60);
  EXPECT_EQ(probe->frames, frames + 1);
  EXPECT_EQ(steps(1), 1);

  // Destroyed while asleep: it leaves the lists (the sanitizer build sees nothing touch it again).
  slot->SetActive(false);
  EXPECT_EQ(steps(1), 0);
  s.Destroy(slot);
  loop.RunFixedSteps(2);
  // Hiding and showing an ancestor wakes components, so it is repeated after the destroy to check
  // that no entry of the slot is left behind. The slot and probe pointers are stale by now, hence
  // the lookup by name.
  panel->SetActive(false);
  panel->SetActive(true);
  loop.RunFixedSteps(2);
  EXPECT_EQ(s.FindObject("slot"), nullptr);
}

// Waits and delayed calls added after later ones still come due on time.
TEST_F(SceneTest, AnEarlierWaitOrCallAddedLaterIsNotPassedOver) {
  loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("w")->AddComponent<Waiter>(); });
  loop.LoadScene("Game");
  auto* w = loop.scene()->FindObject("w")->GetComponent<Waiter>();
  std::vector<std::string> calls;
  w->Invoke(2.0, [&] { calls.push_back("late"); });
  loop.RunFixedSteps(5);
  // Added at 0.1 s and due at 0.2 s, the tenth step, though the call already waiting is due only
  // at 2.0 s. A queue that looked just at its oldest entry would miss it.
  w->Invoke(0.1, [&] { calls.push_back("early"); });
  w->StartRoutine(w->Scaled());
  loop.RunFixedSteps(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"early"}));
  // Brings the clock to step 60, or 1.2 s. The routine began at 0.1 s and so ends at 1.1 s, while
  // the late call waits for step 100.
  loop.RunFixedSteps(50);
  EXPECT_EQ(w->events, (std::vector<std::string>{"scaled begin", "scaled end"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"early"}));
  loop.RunFixedSteps(45);
  EXPECT_EQ(calls, (std::vector<std::string>{"early", "late"}));
}

TEST_F(SceneTest, ScaledWaitsStopWhilePausedAndRealWaitsDoNot) {
  loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("w")->AddComponent<Waiter>(); });
  loop.LoadScene("Game");
  auto* w = loop.scene()->FindObject("w")->GetComponent<Waiter>();
  w->StartRoutine(w->Scaled());
  w->StartRoutine(w->Real());
  loop.time().timeScale = 0;
  loop.Advance(2.0);
  EXPECT_EQ(w->events, (std::vector<std::string>{"scaled begin", "real begin", "real end"}));
  loop.time().timeScale = 2;
  // At double speed 0.4 real seconds are 0.8 game seconds, short of the wait's 1.0. The next 0.1
  // adds the missing 0.2.
  loop.Advance(0.4);
  EXPECT_EQ(w->events.size(), 3u);
  loop.Advance(0.1);
  EXPECT_EQ(w->events.back(), "scaled end");
}

TEST_F(SceneTest, RoutinesAndDelayedCallsEndWithTheirOwner) {
  loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("w")->AddComponent<Waiter>(); });
  loop.LoadScene("Game");
  Scene& s = *loop.scene();
  GameObject* o = s.FindObject("w");
  auto* w = o->GetComponent<Waiter>();
  w->StartRoutine(w->Scaled());
  bool called = false;
  w->Invoke(0.5, [&] { called = true; });
  EXPECT_EQ(s.routines().RoutineCount(), 1u);
  s.Destroy(o);
  s.FlushDestroys();
  EXPECT_EQ(s.routines().RoutineCount(), 0u);
  EXPECT_EQ(s.routines().DelayedCallCount(), 0u);
  // Two game seconds, well past the 0.5 s call and the 1 s wait, so anything that outlived its
  // owner would have run.
  loop.RunFixedSteps(100);
  EXPECT_FALSE(called);
}

TEST_F(SceneTest, CancelledDelayedCallNeverRuns) {
  loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("w")->AddComponent<Waiter>(); });
  loop.LoadScene("Game");
  auto* w = loop.scene()->FindObject("w")->GetComponent<Waiter>();
  int calls = 0;
  DelayedCallId id = w->Invoke(0.45, [&] { ++calls; });
  // Adds 10 where the other adds 1, so the total tells which ran: 10 is right, 11 means both, 1
  // means the wrong one was cancelled.
  w->Invoke(0.45, [&] { calls += 10; });
  loop.RunFixedSteps(10);
  w->CancelInvoke(id);
  loop.RunFixedSteps(30);
  EXPECT_EQ(calls, 10);
}

TEST_F(SceneTest, ReloadDiscardsTheOldSceneAndItsReferences) {
  loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("manager")->AddComponent<Probe>("m"); });
  loop.LoadScene("Game");
  Ref<GameObject> old(loop.scene()->FindObject("manager"));
  // Only asks for the load; the scene is replaced during the following frame, which is why the
  // handle is checked after it.
  loop.RequestLoad("Game");
  loop.Frame(1.0 / 60);
  EXPECT_FALSE(old);
  EXPECT_NE(loop.scene()->FindObject("manager"), nullptr);
  EXPECT_FALSE(loop.LoadScene("Nowhere"));
}
