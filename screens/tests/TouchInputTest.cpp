// The camera and touch components: taps on first-aid kits and mines through the
// camera's ray, the orbit camera under a drag, the texture scroll and the
// rotator in game time.
#include <gtest/gtest.h>

#include "platform/Collider.h"
#include "platform/Model.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "screens/CameraOrbit.h"
#include "screens/Rotate.h"
#include "screens/ScrollTexture.h"
#include "screens/TapDetection.h"
#include "screens/WheelOrbit.h"
#include "screens/tests/ScreenRig.h"

using namespace th;
using th::test::ScreenRig;

namespace {

// An object in front of the camera with a collider and a hidden child 0 (its effect).
GameObject* Tappable(Scene& s, const std::string& name, const std::string& tag, Vec3 at, bool trigger) {
  GameObject* o = s.CreateObject(name);
  o->tag = tag;
  o->SetPosition(at);
  auto* sphere = o->AddComponent<SphereCollider>();
  sphere->radius = 0.8f;
  sphere->isTrigger = trigger;
  GameObject* effect = s.CreateObject(name + "Effect", o);
  effect->SetActive(false);
  return o;
}

struct TapTest : ::testing::Test {
  ScreenRig rig;
  Ref<GameObject> kit, mine, sensor;

  void SetUp() override {
    rig.extra = [this](Scene& s) {
      s.mainCamera()->gameObject()->AddComponent<TapDetection>();
      // A kit with a mine right behind it on the camera's line of sight, and in
      // front of both a volume that only senses enemies.
      Vec3 ahead = Vec3{0, 0, 20};
      kit = Tappable(s, "kit", "health", ahead, false);
      mine = Tappable(s, "mine", "mine", ahead + Vec3{0, 0, 3}, true);
      sensor = Tappable(s, "range", "playerRadius", Vec3{0, 0, 12}, true);
      sensor->GetComponent<Collider>()->ignoreRaycast = true;
      sensor->GetComponent<SphereCollider>()->radius = 4;
    };
    rig.Load();
    rig.Frames(1);
    // Looking straight down the line of the kit and the mine.
    Camera* cam = rig.engine.loop.scene()->mainCamera();
    Tweens::Kill(cam->gameObject());
    cam->gameObject()->SetEulerAngles({0, 0, 0});
    cam->fieldOfView = 60;
    rig.gm().firstaidFactor = 25;
    rig.tower().maxHeatlh = 200;
    rig.tower().currentHealth = 10;
    rig.tower().perSecondChecker = 0;
  }

  // A finger's tap where the camera shows the object, seen by the next frame.
  void TapOn(GameObject* o) {
    Vec3 p = rig.engine.loop.scene()->mainCamera()->WorldToScreenPoint(o->position());
    ASSERT_GT(p.z, 0);
    rig.engine.pointer.Down({p.x, p.y});
    rig.engine.pointer.Up({p.x, p.y});
  }
  void Speed(float s) { rig.engine.loop.time().timeScale = s; }
};

TEST_F(TapTest, ATapOnAKitHealsOnceRemovesItAndLeavesTheMineBehindIt) {
  Speed(5.25f);  // several fixed steps in the frame that sees the tap
  TapOn(kit.get());
  rig.Frames(1);
  EXPECT_FLOAT_EQ(rig.tower().currentHealth, 10 + 200 * 0.25f);
  EXPECT_FALSE(kit) << "the kit is removed";
  GameObject* pickup = rig.engine.loop.scene()->FindObject("kitEffect");
  ASSERT_NE(pickup, nullptr) << "its pickup effect stays in the scene";
  EXPECT_TRUE(pickup->activeSelf());
  EXPECT_EQ(pickup->parent(), nullptr);
  ASSERT_TRUE(mine);
  EXPECT_TRUE(mine->GetComponent<Collider>()->enabled()) << "one tap, one object";

  rig.Frames(10);
  EXPECT_FLOAT_EQ(rig.tower().currentHealth, 60) << "the finger is up: nothing more happens";
}

// Enemies standing (or lying) in front of a pickup, or the tower, do not stop the finger.
TEST_F(TapTest, ATapPassesThroughEnemiesToTheKitBehindThem) {
  Scene& s = *rig.engine.loop.scene();
  for (float z : {15.0f, 17.0f}) {
    GameObject* enemy = s.CreateObject("enemy");
    enemy->tag = z < 16 ? "Enemy" : "Player";
    enemy->SetPosition({0, 0, z});
    enemy->AddComponent<BoxCollider>()->size = {1, 2, 1};
  }
  TapOn(kit.get());
  rig.Frames(1);
  EXPECT_FALSE(kit) << "the kit behind the enemies is collected";
  EXPECT_TRUE(mine->GetComponent<Collider>()->enabled());
}

// Of two mines on the finger's line, the one it points at goes off, not the one it brushes first.
TEST_F(TapTest, OfTwoMinesInLineTheOneAimedAtGoesOff) {
  kit->SetActive(false);
  GameObject* brushed = Tappable(*rig.engine.loop.scene(), "mine", "mine", Vec3{0.6f, 0, 18}, true);
  TapOn(mine.get());
  rig.Frames(1);
  EXPECT_FALSE(mine->GetComponent<Collider>()->enabled()) << "the mine aimed at is set off";
  EXPECT_TRUE(brushed->GetComponent<Collider>()->enabled()) << "the one in front stays";
}

TEST_F(TapTest, ATappedMineLosesItsColliderAtOnceExplodesAndGoesAfterATenthOfASecond) {
  kit->SetActive(false);
  Speed(1);
  GameObject* cam = rig.engine.loop.scene()->mainCamera()->gameObject();
  Vec3 rest = cam->localPosition();
  TapOn(mine.get());
  rig.engine.loop.RunFixedSteps(1);
  EXPECT_FALSE(mine->GetComponent<Collider>()->enabled());
  GameObject* blast = rig.engine.loop.scene()->FindObject("mineEffect");
  ASSERT_NE(blast, nullptr);
  EXPECT_TRUE(blast->activeSelf());
  EXPECT_EQ(blast->parent(), nullptr);
  EXPECT_EQ(rig.tower().currentHealth, 10);

  rig.engine.loop.RunFixedSteps(4);  // 0.1 s after the tap
  EXPECT_TRUE(mine) << "still there just before its time";
  rig.Frames(3);
  EXPECT_FALSE(mine);
  rig.Frames(6);
  EXPECT_GT(Distance(cam->localPosition(), rest), 0) << "the camera shakes";
  rig.Advance(0.5);
  EXPECT_EQ(Distance(cam->localPosition(), rest), 0) << "and comes back to rest";
}

TEST_F(TapTest, TapsAreNotSeenWhilePausedNorAfterwards) {
  Speed(0);
  TapOn(kit.get());
  rig.Frames(1);
  Speed(1);
  rig.Frames(5);
  EXPECT_TRUE(kit);
  EXPECT_EQ(rig.tower().currentHealth, 10);
}

TEST_F(TapTest, ATapBesideEverythingDoesNothing) {
  rig.engine.pointer.Down({5, 5});
  rig.engine.pointer.Up({5, 5});
  rig.Frames(1);
  EXPECT_TRUE(kit);
  EXPECT_TRUE(mine->GetComponent<Collider>()->enabled());
}

struct OrbitTest : ::testing::Test {
  ScreenRig rig;
  CameraOrbit* orbit = nullptr;
  Ref<GameObject> target, wall;

  void SetUp() override {
    rig.extra = [this](Scene& s) {
      GameObject* o = s.CreateObject("orbiter");
      o->SetEulerAngles({0, 30, 0});
      o->AddComponent<Rigidbody>()->useGravity = false;
      orbit = o->AddComponent<CameraOrbit>();
      target = s.CreateObject("target");
      target->SetPosition({1, 2, 3});
    };
    rig.Load();
  }
  GameObject* self() { return orbit->gameObject(); }
  void Drag(float referencePixels, float scroll = 0) {
    rig.engine.pointer.AddHorizontalDrag(referencePixels);
    rig.engine.pointer.AddScroll(scroll);
    rig.Frames(1);
  }
};

TEST_F(OrbitTest, StartTakesTheYawAndFreezesTheBody) {
  EXPECT_NEAR(orbit->x, 30, 1e-3);
  EXPECT_TRUE(self()->GetComponent<Rigidbody>()->freezeRotation);
}

TEST_F(OrbitTest, WithoutATargetADragMovesNothing) {
  Vec3 before = self()->position();
  rig.engine.pointer.Down({500, 500});
  Drag(200, 1);
  EXPECT_TRUE(orbit->orbitable);
  EXPECT_EQ(self()->position().x, before.x);
  EXPECT_NEAR(orbit->x, 30, 1e-3);
  EXPECT_EQ(orbit->distance, 5);
}

TEST_F(OrbitTest, ADragCirclesTheTargetAndTheWheelAndWallsSetTheDistance) {
  orbit->target = target;
  rig.engine.pointer.Down({500, 500});
  Drag(100);  // an axis movement of 2.5
  float expectedX = 30 + 2.5f * 120 * 5 * 0.02f;
  EXPECT_NEAR(orbit->x, expectedX, 1e-3);
  Vec3 expected = target->position() + Quat::Euler(0, expectedX, 0) * Vec3{0, 0, -5};
  EXPECT_NEAR(Distance(self()->position(), expected), 0, 1e-4);
  EXPECT_NEAR(self()->eulerAngles().y, expectedX, 1e-2);

  Drag(0, 3);  // 15 nearer than 5: held at the minimum
  EXPECT_FLOAT_EQ(orbit->distance, 0.5f);
  Drag(0, -10);
  EXPECT_FLOAT_EQ(orbit->distance, 15);

  // A wall whose near side is 4 out on the line to the camera: every frame the
  // camera sees it in between, it comes 4 nearer, until it is in front of it.
  GameObject* w = rig.engine.loop.scene()->CreateObject("wall");
  w->SetPosition(target->position() + Quat::Euler(0, expectedX, 0) * Vec3{0, 0, -4.5f});
  w->AddComponent<SphereCollider>()->radius = 0.5f;
  for (float expectedDistance : {11.0f, 7.0f, 3.0f, 3.0f}) {
    Drag(0);
    EXPECT_NEAR(orbit->distance, expectedDistance, 1e-3);
  }

  rig.engine.pointer.Up({500, 500});
  Drag(300);
  EXPECT_FALSE(orbit->orbitable);
  EXPECT_NEAR(orbit->x, expectedX, 1e-3) << "the finger is up";
}

TEST_F(OrbitTest, ATapStartsNoDrag) {
  orbit->target = target;
  rig.engine.pointer.Down({500, 500});
  rig.engine.pointer.Up({500, 500});
  rig.Frames(1);
  EXPECT_FALSE(orbit->orbitable);
  float x = orbit->x;
  Drag(300);
  EXPECT_EQ(orbit->x, x);
}

// The wheel between drags turns the orbit as a drag would and keeps its distance; during a drag
// it is the orbit's distance, and turns nothing.
TEST_F(OrbitTest, TheWheelTurnsTheOrbitBetweenDragsOnly) {
  orbit->target = target;
  self()->AddComponent<WheelOrbit>()->orbit = orbit;
  rig.Frames(1);
  Drag(0, -0.1f);  // one notch towards the player, no button held
  const float turned = 30 + 0.1f * WheelOrbit::kDegreesPerScroll;
  EXPECT_NEAR(orbit->x, turned, 1e-3);
  EXPECT_FALSE(orbit->orbitable);
  Vec3 expected = target->position() + Quat::Euler(0, turned, 0) * Vec3{0, 0, -5};
  EXPECT_NEAR(Distance(self()->position(), expected), 0, 1e-4);
  EXPECT_FLOAT_EQ(orbit->distance, 5);

  // A drag goes on from where the wheel left the orbit.
  rig.engine.pointer.Down({500, 500});
  Drag(100);
  EXPECT_NEAR(orbit->x, turned + 2.5f * 120 * 5 * 0.02f, 1e-3);
  const float dragged = orbit->x;
  Drag(0, 0.2f);  // the wheel while the button is held: one unit nearer, no turn
  EXPECT_NEAR(orbit->x, dragged, 1e-3);
  EXPECT_FLOAT_EQ(orbit->distance, 4);
  rig.engine.pointer.Up({500, 500});
  rig.Frames(1);
  Drag(0, 0.1f);
  EXPECT_NEAR(orbit->x, dragged - 0.1f * WheelOrbit::kDegreesPerScroll, 1e-3);
  EXPECT_FLOAT_EQ(orbit->distance, 4);
}

TEST(GameTimeMotion, ScrollAndRotateFollowTheGameSpeed) {
  ScreenRig rig;
  ScrollTexture* scroll = nullptr;
  Kestrum::Visual::Rotate* spin = nullptr;
  rig.extra = [&](Scene& s) {
    GameObject* surface = s.CreateObject("surface");
    surface->AddComponent<Model>("lava");
    scroll = surface->AddComponent<ScrollTexture>();
    GameObject* spinner = s.CreateObject("spinner");
    spin = spinner->AddComponent<Kestrum::Visual::Rotate>();
    spin->speed = 2;
    spin->eulerAngles = {0, 10, 0};
  };
  rig.Load();
  rig.Frames(1);
  Model* mesh = scroll->mesh.get();
  ASSERT_NE(mesh, nullptr) << "the object's own mesh";
  GameObject* spinner = spin->gameObject();

  struct Case {
    float speed;
    float uvPerSecond;
  } cases[] = {{0, 0}, {1, 0.0004f}, {5.25f, 0.0021f}};
  for (const Case& c : cases) {
    rig.engine.loop.time().timeScale = c.speed;
    float vBefore = mesh->uvOffsetY, uBefore = mesh->uvOffsetX;
    spinner->SetLocalRotation(Quat::Identity());
    rig.Frames(30);  // half a real second
    EXPECT_NEAR(mesh->uvOffsetY - vBefore, c.uvPerSecond * 0.5f, 1e-7) << "speed " << c.speed;
    EXPECT_EQ(mesh->uvOffsetX, uBefore) << "the vertical coordinate only";
    float turned = 20 * c.speed * 0.5f;  // degrees
    EXPECT_NEAR(Angle(spinner->localRotation(), Quat::Euler(0, turned, 0)), 0, 0.05f) << "speed " << c.speed;
  }
  scroll->isX = true;
  rig.engine.loop.time().timeScale = 1;
  rig.Frames(60);
  EXPECT_NEAR(mesh->uvOffsetX, 0.0004f, 1e-7);
}

}  // namespace
