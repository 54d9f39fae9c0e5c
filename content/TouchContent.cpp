#include "content/TouchContent.h"

#include "content/ContentHelpers.h"
#include "content/SceneParts.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "run/GameManager.h"
#include "screens/CameraOrbit.h"
#include "screens/Rotate.h"
#include "screens/ScrollTexture.h"
#include "screens/TapDetection.h"

namespace th {
namespace {

// The lobby gun turns slowly on the home screen, 15 degrees a second of game time.
constexpr Vec3 kShowpieceTurn{0, 15, 0};
// Cloud shadows drift across the map, one texture width every few minutes of play.
constexpr float kCloudShadowSpeed = 0.004f;

}  // namespace

void AddTouchInput(Scene& scene, SceneManagers& m) {
  if (Camera* cam = scene.mainCamera()) {
    GameObject* camera = cam->gameObject();
    camera->AddComponent<TapDetection>();
    // The battle camera is placed by the run-start move and then circles on its
    // rig; the orbit under the finger stays without a target so it never fights them.
    camera->AddComponent<CameraOrbit>();
  }
  GameManager& gm = *m.game;
  if (GameObject* lobby = gm.lobbyDemoGun.get()) {
    lobby->AddComponent<Kestrum::Visual::Rotate>()->eulerAngles = kShowpieceTurn;
  }
  GameObject* clouds = scene.CreateObject("cloudShadows");
  AddModel(clouds, "sky.cloudshadows");
  auto* scroll = clouds->AddComponent<ScrollTexture>();
  scroll->scrollSpeed = kCloudShadowSpeed;
  scroll->isX = true;
}

}  // namespace th
