// Tweens: when completions fire, where values land, what happens to a tween
// whose target goes away, which clock a tween follows, and that shakes and
// punches come back to rest the same way on every replay.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/GameLoop.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/TweenRunner.h"
#include "platform/Tweens.h"
#include "platform/Widget.h"

using namespace th;

namespace {

// scene and obj belong to whichever scene was loaded last. Reload replaces both, so a raw pointer
// taken before a reload must not be used after it; Tween handles are the exception the tests rely
// on.
struct TweenTest : ::testing::Test {
  GameLoop loop;
  Scene* scene = nullptr;
  GameObject* obj = nullptr;

  void SetUp() override {
    // The scene builder is empty on purpose: each test populates the scene itself, and the name
    // only has to be known before LoadScene asks for it.
    loop.RegisterScene("Tweens", [](Scene&) {});
    Reload();
  }
  // A fresh scene with one object at (0, 1, 0).
  void Reload() {
    // A failed ASSERT leaves only Reload, not the test that called it, so scene and obj would then
    // still hold their old values.
    ASSERT_TRUE(loop.LoadScene("Tweens"));
    scene = loop.scene();
    obj = scene->CreateObject("obj");
    // The height of 1 keeps relative and absolute moves apart: a relative raise of 2 ends at 3, an
    // absolute move to 2 would end at 2.
    obj->SetLocalPosition({0, 1, 0});
  }
  size_t Live() { return scene->tweens().LiveCount(); }
};

TEST_F(TweenTest, CompletionFiresOnceOnTheStepWhereDelayAndPlaysAddUp) {
  struct Case {
    float delay, duration;
    int loops;
    LoopType type;
    int dueStep;      // 0.02 s steps
    float endOffset;  // where a relative raise of 2 ends
  };
  const Case cases[] = {
      {0, 1.0f, 1, LoopType::Restart, 50, 2},
      {1.0f, 1.0f, 1, LoopType::Restart, 100, 2},   // whole seconds do not slip a step
      {0.25f, 0.5f, 1, LoopType::Restart, 38, 2},   // 37.5 steps: due on the 38th
      {0, 0.01f, 1, LoopType::Restart, 1, 2},       // shorter than a step
      {0, 0.3f, 3, LoopType::Restart, 45, 2},
      {0, 0.3f, 3, LoopType::Yoyo, 45, 2},          // odd count of back-and-forth ends at the target
      {0.85f, 0.2f, 2, LoopType::Yoyo, 63, 0},      // up and back down: ends at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << " duration " << c.duration << " loops " << c.loops);
    Reload();
    // Both locals are captured by reference in the completion, so they must outlive the tween;
    // each case gets new ones.
    std::vector<int> fired;
    int step = 0;
    Tweens::MoveY(obj, 2, c.duration)
        .SetRelative()
        .SetDelay(c.delay)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { fired.push_back(step); });
    // The loop variable is the captured step, so a completion records the number of the step being
    // run. The 30 extra steps would reveal a second firing or a value that keeps drifting after
    // the end.
    for (step = 1; step <= c.dueStep + 30; ++step) loop.RunFixedSteps(1);
    // This has to be an ASSERT, since fired[0] on an empty vector would be out of range.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], c.dueStep);
    // The comparison is exact: the last step must set the end value itself (3, or 1 after an even
    // yoyo), not a rounded interpolation of it.
    EXPECT_EQ(obj->position().y, 1 + c.endOffset);
    EXPECT_EQ(Live(), 0u);
  }
}

// Each play of 0.2 s takes 10 steps, so samples 5 steps apart fall on the middle and the end of
// each play. Linear easing makes the middle exactly half the distance, in both directions.
TEST_F(TweenTest, BackAndForthRetracesTheWayOutAndEndsAtTheStart) {
  Tweens::MoveY(obj, 2, 0.2f).SetRelative().SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  const float expected[] = {1.0f + 1, 1.0f + 2, 1.0f + 1, 1.0f};  // after steps 5, 10, 15, 20
  for (float y : expected) {
    loop.RunFixedSteps(5);
    EXPECT_NEAR(obj->position().y, y, 1e-4f);
  }
  // Midway samples allow rounding, but the final rest must be the start value exactly.
  EXPECT_EQ(obj->position().y, 1.0f);
  EXPECT_EQ(Live(), 0u);
}

// The 0.1 s delay lasts 5 steps and the object is moved after 3. A start value of 1 captured at
// creation would end at 3; taken when the delay ends it is 5, and 5 + 2 gives 7.
TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  Tweens::MoveY(obj, 2, 0.2f).SetRelative().SetDelay(0.1f);
  loop.RunFixedSteps(3);
  EXPECT_EQ(obj->position().y, 1.0f) << "nothing moves during the delay";
  obj->SetPosition({0, 5, 0});
  loop.RunFixedSteps(20);
  EXPECT_EQ(obj->position().y, 7.0f);
}

TEST_F(TweenTest, EveryKindLandsExactlyOnItsTargetWhenItCompletes) {
  // start creates the tween and any component it needs, and returns the handle so that the loop
  // can add the same ease and completion to every kind; reached reads the animated value back.
  struct Case {
    std::string name;
    std::function<Tween(TweenTest&)> start;
    std::function<bool(TweenTest&)> reached;
  };
  // The object hangs under a moved and turned parent, so world and local targets differ.
  auto parent = [](TweenTest& t) {
    // The turn of 30 degrees matters as much as the offset: without it a world rotation target and
    // a local one would be the same. World targets then pass through the parent's transform, which
    // is why those checks allow a small tolerance.
    GameObject* p = t.scene->CreateObject("parent");
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 30, 0});
    t.obj->SetParent(p, false);
    return t.obj;
  };
  // A value that lives outside the scene, reached only through the getter and setter of the Float
  // case. It is not reset by Reload, which is harmless while a single case uses it.
  float plain = 3;
  const Case cases[] = {
      {"Move", [&](TweenTest& t) { return Tweens::Move(parent(t), {3, -1, 2}, 0.5f); },
       [](TweenTest& t) { return Distance(t.obj->position(), {3, -1, 2}) < 1e-4f; }},
      {"MoveX", [](TweenTest& t) { return Tweens::MoveX(t.obj, 4, 0.5f); },
       [](TweenTest& t) { return t.obj->position() == Vec3(4, 1, 0); }},
      {"LocalMove", [&](TweenTest& t) { return Tweens::LocalMove(parent(t), {1, 2, 3}, 0.5f); },
       [](TweenTest& t) { return t.obj->localPosition() == Vec3(1, 2, 3); }},
      {"Rotate", [&](TweenTest& t) { return Tweens::Rotate(parent(t), Vec3{0, 90, 0}, 0.5f); },
       [](TweenTest& t) { return Angle(t.obj->rotation(), Quat::Euler(0, 90, 0)) < 0.05f; }},
      {"LocalRotate", [&](TweenTest& t) { return Tweens::LocalRotate(parent(t), Quat::Euler(50, 0, 0), 0.5f); },
       [](TweenTest& t) { return Angle(t.obj->localRotation(), Quat::Euler(50, 0, 0)) < 0.05f; }},
      {"Scale", [](TweenTest& t) { return Tweens::Scale(t.obj, 1.1f, 0.5f); },
       [](TweenTest& t) { return t.obj->localScale() == Vec3(1.1f, 1.1f, 1.1f); }},
      {"ScaleY", [](TweenTest& t) { return Tweens::ScaleY(t.obj, 1.075f, 0.5f); },
       [](TweenTest& t) { return t.obj->localScale() == Vec3(1, 1.075f, 1); }},
      {"FadeText", [](TweenTest& t) { return Tweens::FadeText(t.obj->AddComponent<Label>(), 0.5f, 0.5f); },
       [](TweenTest& t) { return t.obj->GetComponent<Label>()->color == Color(1, 1, 1, 0.5f); }},
      {"FadeImage", [](TweenTest& t) { return Tweens::FadeImage(t.obj->AddComponent<Image>(), 0.2f, 0.5f); },
       [](TweenTest& t) { return t.obj->GetComponent<Image>()->color == Color(1, 1, 1, 0.2f); }},
      {"Fill",
       [](TweenTest& t) {
         auto* image = t.obj->AddComponent<Image>();
         // Starting from empty gives the tween a distance to cover whatever the component's
         // default is.
         image->fillAmount = 0;
         return Tweens::Fill(image, 0.7f, 0.5f);
       },
       [](TweenTest& t) { return t.obj->GetComponent<Image>()->fillAmount == 0.7f; }},
      {"AnchorPos", [](TweenTest& t) { return Tweens::AnchorPos(t.obj->AddComponent<Widget>(), {10, -520}, 0.5f); },
       [](TweenTest& t) { return t.obj->GetComponent<Widget>()->anchoredPosition == Vec2(10, -520); }},
      {"AnchorPosY",
       [](TweenTest& t) {
         auto* w = t.obj->AddComponent<Widget>();
         // The x of 7 shows that the single-axis tween leaves the other axis alone.
         w->anchoredPosition = {7, 0};
         return Tweens::AnchorPosY(w, -520, 0.5f);
       },
       [](TweenTest& t) { return t.obj->GetComponent<Widget>()->anchoredPosition == Vec2(7, -520); }},
      {"FieldOfView", [](TweenTest& t) { return Tweens::FieldOfView(t.obj->AddComponent<Camera>(), 34.2f, 0.5f); },
       [](TweenTest& t) { return t.obj->GetComponent<Camera>()->fieldOfView == 34.2f; }},
      {"Float",
       [&](TweenTest& t) {
         return Tweens::Float(t.obj, [&] { return plain; }, [&](float v) { plain = v; }, -8.25f, 0.5f);
       },
       [&](TweenTest&) { return plain == -8.25f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    bool done = false;
    c.start(*this).SetEase(Ease::OutBack).OnComplete([&] { done = true; });
    // 0.5 s is 25 steps. After 24 the tween must be neither done nor on its target; OutBack passes
    // the target and comes back, so the value is still slightly off and only the final step can
    // put it right.
    loop.RunFixedSteps(24);
    EXPECT_FALSE(done);
    EXPECT_FALSE(c.reached(*this));
    loop.RunFixedSteps(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(c.reached(*this));
  }
}

// Ending quietly means three things here: the completion is not called, the handle turns inactive,
// and the slot is given back.
TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
  struct Case {
    const char* name;
    bool onComponent;
    int stepsBeforeDestroy;  // the tween waits 5 steps, then plays 25
  };
  const Case cases[] = {{"object, in its delay", false, 2},
                        {"object, playing", false, 12},
                        {"label, in its delay", true, 2},
                        {"label, playing", true, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    auto* label = obj->AddComponent<Label>();
    bool done = false;
    // The fade targets the label and the move targets the object, so the label cases show that
    // destroying an object also ends the tweens of its components.
    Tween t = c.onComponent ? Tweens::FadeText(label, 0, 0.5f) : Tweens::MoveY(obj, 9, 0.5f);
    t.SetDelay(0.1f).OnComplete([&] { done = true; });
    loop.RunFixedSteps(c.stepsBeforeDestroy);
    scene->Destroy(obj);
    // The whole tween needs 5 + 25 = 30 steps, so 60 more are enough for a wrongly surviving one
    // to complete.
    loop.RunFixedSteps(60);
    EXPECT_FALSE(done);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Live(), 0u);
  }
}

// A killed tween leaves its value where it stood and does not report completion, unlike one that
// runs out.
TEST_F(TweenTest, KillStopsWhereTheValueStandsWithoutCompletingAndStaleHandlesAreInert) {
  bool done = false;
  Tweens::MoveY(obj, 2, 0.2f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo)
      .OnComplete([&] { done = true; });
  Tween other = Tweens::Scale(obj, 2.0f, 100);
  loop.RunFixedSteps(1005);  // 100 plays and half of the next, outwards
  EXPECT_EQ(Live(), 2u) << "an endless loop keeps going";
  // A play takes 10 steps, so step 1000 ends an even number of plays, back at height 1. Five more
  // steps cover half of the 2 units outwards: 1 + 1 = 2.
  EXPECT_NEAR(obj->position().y, 2.0f, 1e-3f);
  // Kill by target stops every tween of that object, the move and the 100 s scale alike, and
  // returns how many it stopped.
  EXPECT_EQ(Tweens::Kill(obj), 2);
  loop.RunFixedSteps(20);
  EXPECT_NEAR(obj->position().y, 2.0f, 1e-3f);
  EXPECT_FALSE(done);
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(Live(), 0u);

  Tween stale = Tweens::MoveX(obj, 5, 1);
  Reload();
  EXPECT_FALSE(stale.IsActive());
  stale.SetDelay(1).OnComplete([&] { done = true; }).Kill();  // names a tween of an unloaded scene: no effect
  // A null target yields an inactive handle instead of a tween.
  EXPECT_FALSE(Tweens::MoveX(nullptr, 5, 1).IsActive());
}

// Real time is fed by Frame, game time by fixed steps, and the three images separate the two
// sources.
TEST_F(TweenTest, RealTimeTweensRunWhilePausedAndGameTimeTweensWaitForSteps) {
  auto* realImage = obj->AddComponent<Image>();
  auto* gameImage = scene->CreateObject("game")->AddComponent<Image>();
  bool realDone = false, gameDone = false;
  Tweens::FadeImage(realImage, 0, 0.5f).SetRealTime().OnComplete([&] { realDone = true; });
  Tweens::FadeImage(gameImage, 0, 0.5f).OnComplete([&] { gameDone = true; });

  loop.time().timeScale = 0;
  // Ten frames of 0.05 s carry the full 0.5 s of real time, while a time scale of 0 gives the
  // game-time tween no steps.
  for (int i = 0; i < 10; ++i) loop.Frame(0.05);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(realImage->color.a, 0.0f);
  EXPECT_FALSE(gameDone);
  EXPECT_EQ(gameImage->color.a, 1.0f);

  // Fixed steps alone carry game time only.
  auto* later = scene->CreateObject("later")->AddComponent<Image>();
  Tweens::FadeImage(later, 0, 0.5f).SetRealTime();
  // 25 steps are 0.5 s of game time. They run although the time scale is still 0, because
  // RunFixedSteps drives the steps directly.
  loop.RunFixedSteps(25);
  EXPECT_TRUE(gameDone);
  EXPECT_EQ(later->color.a, 1.0f);
}

TEST_F(TweenTest, PunchesAndShakesSwingAwayAndComeBackExactlyToTheStart) {
  struct Case {
    const char* name;
    std::function<Tween(GameObject*)> start;
    std::function<Vec3(GameObject*)> read;
    float bound;  // largest reach on any axis
    // Steps are the duration over 0.02 s, rounded up: 0.25 s is 12.5 steps, so 13.
    int steps;
  };
  const Case cases[] = {
      {"punch scale", [](GameObject* o) { return Tweens::PunchScale(o, {0.1f, 0.1f, 0.1f}, 0.2f, 10, 1); },
       [](GameObject* o) { return o->localScale(); }, 0.1f, 10},
      {"shake scale", [](GameObject* o) { return Tweens::ShakeScale(o, 1, 1, 10, 90, true); },
       [](GameObject* o) { return o->localScale(); }, 1, 50},
      {"shake position", [](GameObject* o) { return Tweens::ShakePosition(o, 0.25f, 0.35f, 10, 90, true); },
       [](GameObject* o) { return o->localPosition(); }, 0.35f, 13},
      {"shake position, no fade", [](GameObject* o) { return Tweens::ShakePosition(o, 0.5f, 0.5f, 10, 0, false); },
       [](GameObject* o) { return o->localPosition(); }, 0.5f, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    // Different scales per axis show that each axis returns to its own start and not to a common
    // value such as 1.
    obj->SetLocalScale({1, 2, 3});
    const Vec3 start = c.read(obj);
    bool done = false;
    c.start(obj).OnComplete([&] { done = true; });
    float reach = 0;
    // The last step is left out, so reach covers only the swing, and completion can be pinned to
    // the step that follows.
    for (int i = 0; i < c.steps - 1; ++i) {
      loop.RunFixedSteps(1);
      Vec3 d = c.read(obj) - start;
      reach = std::max({reach, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    }
    // The lower limit proves there was a visible swing; without it a tween that never moved would
    // pass the return check.
    EXPECT_GT(reach, c.bound * 0.3f);
    EXPECT_LE(reach, c.bound + 1e-5f);
    EXPECT_FALSE(done);
    loop.RunFixedSteps(1);
    EXPECT_TRUE(done);
    // Exact equality matters because a leftover after each shake would add up over many of them.
    EXPECT_EQ(c.read(obj), start);
  }
}

TEST_F(TweenTest, ShakesReplayTheSameWayAfterAReload) {
  // Both recordings start from a reload and create the same tweens in the same order. The paths
  // are compared float by float, so whatever steers a shake has to begin anew with each load.
  auto record = [&] {
    Reload();
    GameObject* other = scene->CreateObject("other");
    Tweens::ShakePosition(obj, 0.5f, 1);
    Tweens::ShakePosition(other, 0.5f, 1);
    std::vector<float> first, second;
    for (int i = 0; i < 20; ++i) {
      loop.RunFixedSteps(1);
      for (float v : {obj->position().x, obj->position().y, obj->position().z}) first.push_back(v);
      for (float v : {other->position().x, other->position().y, other->position().z}) second.push_back(v);
    }
    EXPECT_NE(first, second) << "each shake has its own path";
    return first;
  };
  std::vector<float> a = record();
  std::vector<float> b = record();
  EXPECT_EQ(a, b);
}

TEST_F(TweenTest, CompletionsMayStartKillAndDestroy) {
  // A drop bounces, is credited, flies to the tower and is removed on arrival;
  // the credit also cancels another tween and starts a crowd of new ones.
  GameObject* tower = scene->CreateObject("tower");
  tower->SetPosition({0, 5, 0});
  GameObject* bystander = scene->CreateObject("bystander");
  // The Ref turns false once the object is gone, which lets the test and the callbacks ask about
  // the drop without touching a dead pointer.
  Ref<GameObject> drop(obj);
  int step = 0, creditedAt = 0, arrivedAt = 0, crowdDone = 0;
  bool bystanderDone = false;
  Tweens::MoveY(obj, 2, 0.2f).SetRelative().SetDelay(0.85f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
    creditedAt = step;
    Tweens::Kill(bystander);
    // 300 starts from inside a completion make the set of tweens grow far beyond the two that were
    // running, while the runner is still in the middle of its step. They come after the Kill, so
    // it does not take them.
    for (int i = 0; i < 300; ++i) Tweens::Scale(bystander, 1.5f, 0.1f).OnComplete([&] { ++crowdDone; });
    // The inner callback's references reach the test's own locals, not the outer callback's, so
    // they stay valid after the outer one has returned. The tower's position is read once, at the
    // moment of the credit.
    Tweens::Move(drop.get(), tower->position(), 1).SetDelay(1.5f).OnComplete([&] {
      arrivedAt = step;
      scene->Destroy(drop.get());
    });
  });
  Tweens::Scale(bystander, 3.0f, 5).OnComplete([&] { bystanderDone = true; });
  // 260 steps also outlast the bystander's 5 s scale, which would complete at step 250 had the
  // Kill missed it.
  for (step = 1; step <= 260; ++step) {
    loop.RunFixedSteps(1);
    if (step == arrivedAt) {
      EXPECT_FALSE(drop) << "removed at the end of the step it arrived in";
    } else if (arrivedAt == 0) {
      EXPECT_TRUE(drop);
    }
  }
  EXPECT_EQ(creditedAt, 63);    // 0.85 + 2 × 0.2 s
  EXPECT_EQ(arrivedAt, 63 + 125);  // then 1.5 + 1 s, counted from the next step
  EXPECT_FALSE(bystanderDone);
  EXPECT_EQ(crowdDone, 300);
  EXPECT_EQ(Live(), 0u);
}

// Tweens of the same property on the same object do not replace one another, so all 200 count as
// live. A pool that did not reuse slots would hold 400 after the second round and 600 after the
// third.
TEST_F(TweenTest, FinishedTweensLeaveTheirSlotsForTheNextOnes) {
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) Tweens::MoveX(obj, static_cast<float>(i), 0.1f);
    EXPECT_EQ(Live(), 200u);
    loop.RunFixedSteps(5);
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(scene->tweens().PoolSize(), 200u);
  }
}

}  // namespace
