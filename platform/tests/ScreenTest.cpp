// The screen's shape: the canvas follows the window's aspect, and the camera
// draws on the view rectangle (which a landscape window makes wider than the
// canvas) with a field that keeps the portrait reference's sides in view.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/GameTime.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Widget.h"
#include "platform/WidgetBuilder.h"

using namespace th;

namespace {

class ScreenShape : public ::testing::Test {
 protected:
  void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenShape, AnchoredWidgetsReachTheEdgesOfATallCanvas) {
  Screen::Set(1080, 2337, {0, 0, 1080, 2337});
  GameTime time;
  Scene scene("s", time);
  WidgetBuilder ui(scene);
  GameObject* canvas = ui.AddCanvas("canvas");
  GameObject* top = ui.AddPanel(canvas, "top", WidgetLayout::Anchored({0.5f, 1}, {200, 100}));
  Rect r = top->GetComponent<Widget>()->ScreenRect();
  EXPECT_FLOAT_EQ(r.y + r.height, 2337);
  EXPECT_FLOAT_EQ(canvas->GetComponent<Widget>()->ScreenRect().height, 2337);
}

// A world point and the screen point the camera shows it at agree both ways, for the reference,
// a tall phone, a landscape window whose view runs past the canvas on both sides, and a picture
// framed smaller than the view and off its middle (the view's middle then shows off the axis).
TEST_F(ScreenShape, RaysAndProjectionsAgreeOnEveryShape) {
  const struct {
    float w, h;
    Rect view;
    Rect picture;
  } shapes[] = {{1080, 1920, {0, 0, 1080, 1920}, {0, 0, 1080, 1920}},
                {1080, 2520, {0, 0, 1080, 2520}, {0, 0, 1080, 2520}},
                {1080, 1920, {-1166, 0, 3413, 1920}, {-1166, 0, 3413, 1920}},
                {1080, 2337, {0, 0, 1080, 2337}, {-40, 400, 960, 2077}}};
  for (const auto& s : shapes) {
    Screen::Set(s.w, s.h, s.view);
    Screen::SetPicture(s.picture);
    GameTime time;
    Scene scene("s", time);
    GameObject* o = scene.CreateObject("camera");
    auto* camera = o->AddComponent<Camera>();
    o->SetLocalPosition({0, 62, -62});
    o->SetLocalEulerAngles({45, 0, 0});
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{26, 0, 15}, Vec3{-22, 0, -20}}) {
      Vec3 at = camera->WorldToScreenPoint(p);
      Ray ray = camera->ScreenPointToRay(at.x, at.y);
      Vec3 back = ray.GetPoint((p - ray.origin).Length());
      EXPECT_NEAR(back.x, p.x, 0.05f) << s.h << " " << s.view.x;
      EXPECT_NEAR(back.z, p.z, 0.05f) << s.h << " " << s.view.x;
    }
    // The camera's axis meets the picture's middle.
    Ray axis = camera->ScreenPointToRay(s.picture.x + s.picture.width / 2, s.picture.y + s.picture.height / 2);
    EXPECT_NEAR(Distance(axis.direction, o->forward()), 0, 1e-4f);
  }
  // A new screen shape frames the picture on its view again.
  Screen::Set(1080, 1920, {0, 0, 1080, 1920});
  EXPECT_FLOAT_EQ(Screen::Picture().y, 0);
  EXPECT_FLOAT_EQ(Screen::Picture().height, 1920);
}

TEST_F(ScreenShape, ATallerViewWidensTheFieldSoTheSidesStay) {
  GameTime time;
  Scene scene("s", time);
  auto* camera = scene.CreateObject("camera")->AddComponent<Camera>();
  camera->fieldOfView = 60;
  EXPECT_FLOAT_EQ(camera->DrawnFieldOfView(), 60);
  const float horizontal = std::tan(30 * kDegToRad) * 1080.0f / 1920.0f;
  Screen::Set(1080, 2520, {0, 0, 1080, 2520});
  float drawn = camera->DrawnFieldOfView();
  EXPECT_GT(drawn, 60);
  EXPECT_NEAR(std::tan(drawn * 0.5f * kDegToRad) * 1080.0f / 2520.0f, horizontal, 1e-4f);
  // A wider view keeps the vertical field and sees more at the sides.
  Screen::Set(1080, 1920, {-500, 0, 2080, 1920});
  EXPECT_FLOAT_EQ(camera->DrawnFieldOfView(), 60);
}

}  // namespace
