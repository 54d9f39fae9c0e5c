// The page's questions about a tap, asked of the browser bridge built natively (both cores answer
// them the same way, with no script runner): what the button under a point would do, whether the
// point is in a list, and whether sound plays; points the page could not have meant reach nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/WasmSession.h"
#include "fuzz/FuzzGame.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/FrameSnapshot.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Widget.h"
#include "services/SoundManager.h"

extern "C" {
int th_init(double seed);
int th_advance(double seconds, double frameLength);
void th_shutdown();
int th_widget_pointer(int kind, double id);
double th_control_at(double x, double y);
int th_tap_target(double x, double y);
int th_sound_on();
}

namespace th {
namespace {

// One game in the bridge, on its home screen once the opening has played.
struct BridgeGame {
  BridgeGame() {
    EXPECT_EQ(th_init(1), 0);
    th_advance(4, 1.0 / 30);
  }
  ~BridgeGame() { th_shutdown(); }

  // The first shown object that `pick` takes, depth first.
  static GameObject* Find(const std::function<bool(GameObject*)>& pick) {
    std::function<GameObject*(GameObject*)> walk = [&](GameObject* o) -> GameObject* {
      if (!o->activeSelf() || o->destroyed()) return nullptr;
      if (pick(o)) return o;
      for (GameObject* child : o->children()) {
        if (GameObject* found = walk(child)) return found;
      }
      return nullptr;
    };
    for (GameObject* root : S().engine->loop.scene()->roots()) {
      if (GameObject* found = walk(root)) return found;
    }
    return nullptr;
  }
  static GameObject* Named(const std::string& name) {
    return Find([&](GameObject* o) { return o->name == name; });
  }
  static Vec2 Centre(GameObject* o) {
    const Rect r = o->GetComponent<Widget>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  static int TapTarget(GameObject* o) {
    const Vec2 c = Centre(o);
    return th_tap_target(c.x, c.y);
  }
  QuietLog quiet;
};

TEST(BridgeTap, TheButtonUnderAPointSaysWhatATapWouldDo) {
  BridgeGame game;
  GameObject* left = BridgeGame::Named("btnMapLeft");
  GameObject* start = BridgeGame::Named("btnStart");
  ASSERT_TRUE(left && start);
  EXPECT_EQ(BridgeGame::TapTarget(left), 2) << "the arrow at the first map leads nowhere";
  EXPECT_EQ(BridgeGame::TapTarget(start), 1);
  const Vec2 c = BridgeGame::Centre(start);
  EXPECT_EQ(th_control_at(c.x, c.y), static_cast<double>(FrameSnapshot::IdOf(start->id())));

  // In the workshop, an item the thunder does not reach: refused, and in a list.
  GameObject* workshop = BridgeGame::Named("btnWorkshop");
  ASSERT_TRUE(workshop);
  ASSERT_EQ(th_widget_pointer(3, static_cast<double>(FrameSnapshot::IdOf(workshop->id()))), 1);
  th_advance(1, 1.0 / 30);
  GameObject* refused = BridgeGame::Find([](GameObject* o) {
    const Button* b = o->GetComponent<Button>();
    return o->name == "btnBuy" && b && !b->interactable && o->activeInHierarchy();
  });
  ASSERT_TRUE(refused) << "every workshop item is affordable on a fresh save";
  EXPECT_EQ(BridgeGame::TapTarget(refused), 2 | 4);
}

TEST(BridgeTap, PointsThePageCouldNotHaveMeantReachNothing) {
  BridgeGame game;
  for (double v : {double{NAN}, double{INFINITY}, -double{INFINITY}, 1e300, -1e300, 1e39}) {
    EXPECT_EQ(th_control_at(v, 500), 0) << v;
    EXPECT_EQ(th_control_at(500, v), 0) << v;
    EXPECT_EQ(th_tap_target(v, 500), 0) << v;
    EXPECT_EQ(th_tap_target(500, v), 0) << v;
  }
}

TEST(BridgeTap, SoundPlaysAsTheGamesSettingSays) {
  {
    BridgeGame game;
    EXPECT_EQ(th_sound_on(), 1);
    SoundManager::SetCanPlaySound(false);
    EXPECT_EQ(th_sound_on(), 0);
  }
  EXPECT_EQ(th_sound_on(), 0) << "no game, no sound";
  EXPECT_EQ(th_tap_target(540, 960), 0);
  EXPECT_EQ(th_control_at(540, 960), 0);
}

}  // namespace
}  // namespace th
