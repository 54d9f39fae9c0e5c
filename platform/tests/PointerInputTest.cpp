// The world's pointer as a frame sees it: what the page reported before the
// frame is seen by every fixed step and frame step of that frame, and is over
// once the frame ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Scene.h"

using namespace th;

namespace {

class Watcher : public Component {
 public:
  Watcher() : Component(kFixedStep | kLateFrame) {}
  std::vector<bool> downsInSteps;
  std::vector<float> axisInLateFrames;
  void FixedUpdate() override { downsInSteps.push_back(Pointer().wentDownThisFrame()); }
  void LateUpdate() override { axisInLateFrames.push_back(Pointer().horizontalAxis()); }
};

}  // namespace

TEST(PointerInputTest, WhatHappenedBeforeAFrameLastsExactlyThatFrame) {
  Engine engine(std::make_unique<MemorySaveBackend>(), 1);
  engine.loop.RegisterScene("Game", [](Scene& s) { s.CreateObject("w")->AddComponent<Watcher>(); });
  engine.loop.LoadScene("Game");
  Watcher* w = engine.loop.scene()->FindComponent<Watcher>();

  engine.pointer.Down({100, 200});
  engine.pointer.AddHorizontalDrag(40);  // reference pixels
  engine.loop.Frame(0.05);                // 2.5 fixed steps' worth at speed 1: two steps
  engine.loop.Frame(0.02);

  EXPECT_EQ(w->downsInSteps, (std::vector<bool>{true, true, false}));
  ASSERT_EQ(w->axisInLateFrames.size(), 2u);
  EXPECT_FLOAT_EQ(w->axisInLateFrames[0], 40 * PointerInput::kAxisPerReferencePixel);
  EXPECT_EQ(w->axisInLateFrames[1], 0);
  EXPECT_TRUE(engine.pointer.held()) << "a finger still down stays down";
  EXPECT_FALSE(engine.pointer.wentDownThisFrame());
}

TEST(PointerInputTest, AnUpCountsOnlyAfterADown) {
  PointerInput p;
  p.Up({5, 5});
  EXPECT_FALSE(p.wentUpThisFrame()) << "an up with no down before it (the press began on a widget)";
  p.Down({1, 1});
  p.Up({2, 3});
  EXPECT_TRUE(p.wentDownThisFrame() && p.wentUpThisFrame()) << "a quick tap between two frames is both";
  EXPECT_EQ(p.position(), (Vec2{2, 3}));
  p.EndFrame();
  EXPECT_FALSE(p.wentDownThisFrame() || p.wentUpThisFrame() || p.held());
}
