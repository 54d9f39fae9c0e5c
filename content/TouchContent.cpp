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
#include "screens/WheelOrbit.h"

namespace th {
namespace {

// The lobby gun turns slowly on the home screen, 15 degrees a second of game time.
constexpr Vec3 kShowpieceTurn{0, 15, 0};
// Cloud shadows drift across the map, one texture width every few minutes of play.
constexpr float kCloudShadowSpeed = 0.004f;

// The orbit under the finger. It sits on the pivot above the camera's rig, so a drag turns the
// whole view about the tower while the rig keeps its own slow circling and the camera keeps the
// framing of its offset. The orbit keeps the pivot at a fixed distance from its target; the rig is
// set back by the same amount, which leaves the rig on the tower's axis at every angle. The target
// stands high above the field, where the line to the pivot crosses no collider.
constexpr float kOrbitDistance = 2.5f;  // with the orbit's speed: about half a turn per screen width
constexpr float kOrbitTargetHeight = 40.0f;

void AddDragOrbit(Scene& scene, GameObject* camera) {
  GameObject* rig = camera->parent();
  GameObject* pivot = rig ? rig->parent() : nullptr;
  if (!pivot) return;
  GameObject* target = scene.CreateObject("cameraOrbitTarget");
  target->SetLocalPosition(pivot->position() + Vec3{0, kOrbitTargetHeight, 0});
  auto* orbit = pivot->AddComponent<CameraOrbit>();
  orbit->target = target;
  orbit->distance = orbit->distanceMin = orbit->distanceMax = kOrbitDistance;
  // On a desktop the wheel turns the same orbit between drags.
  pivot->AddComponent<WheelOrbit>()->orbit = orbit;
  rig->SetLocalPosition(Vec3{0, -kOrbitTargetHeight, kOrbitDistance});
  pivot->SetPosition(target->position() + Vec3{0, 0, -kOrbitDistance});
}

}  // namespace

void AddTouchInput(Scene& scene, SceneManagers& m) {
  if (Camera* cam = scene.mainCamera()) {
    GameObject* camera = cam->gameObject();
    camera->AddComponent<TapDetection>();
    AddDragOrbit(scene, camera);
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
