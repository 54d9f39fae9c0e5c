#include "screens/TapDetection.h"

#include <vector>

#include "combat/PlayerHealth.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "run/GameManager.h"

namespace th {

void TapDetection::FixedUpdate() {
  const PointerInput& pointer = Pointer();
  if (!pointer.wentDownThisFrame() || pointer.presses() == handledPress_) return;
  handledPress_ = pointer.presses();
  Camera* cam = scene().mainCamera();
  if (!cam) return;
  ray = cam->ScreenPointToRay(pointer.position().x, pointer.position().y);
  // Only kits and mines are for tapping: a finger on one that an enemy stands in front of
  // (or lies on, fallen), or that the tower hides, reaches it. Of the pickups on the line the
  // one aimed at is taken (its middle nearest the line; the nearer one when two are in line),
  // so a mine left beside another sunken one goes off where the finger points.
  // Each collider the line meets is set aside for the next cast (and put back after), so every
  // cast starts from the camera: colliders inside one another cannot hide each other.
  std::vector<Collider*>& aside = setAside_;
  aside.clear();
  RaycastHit found;
  GameObject* tapped = nullptr;
  float bestMiss = 0;
  for (int passes = 0; passes < kCollidersTappedThrough; ++passes) {
    if (!scene().physics().Raycast(ray, PhysicsWorld::kNoLimit, &found)) break;
    Collider* c = found.collider.get();
    if (!c) break;
    GameObject* o = found.gameObject();
    if (o && (o->tag == "health" || o->tag == "mine")) {
      Vec3 toMiddle = o->position() - ray.origin;
      float along = Dot(toMiddle, ray.direction);
      float miss = (toMiddle - ray.direction * along).Length();
      constexpr float kSameAim = 0.05f;
      if (!tapped || miss < bestMiss - kSameAim) {
        tapped = o;
        bestMiss = miss;
        hit = found;
      }
    }
    c->ignoreRaycast = true;
    aside.push_back(c);
  }
  for (Collider* c : aside) c->ignoreRaycast = false;
  if (!tapped) return;
  // One object per tap: a kit in front of a mine is collected, the mine stays.
  if (tapped->tag == "health") {
    CollectMedkit(tapped);
  } else if (tapped->tag == "mine") {
    SetOffMine(tapped);
  }
}

void TapDetection::CollectMedkit(GameObject* kit) {
  ReleaseEffect(kit);
  scene().Destroy(kit);
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->player) return;
  if (auto* health = gm->player->GetComponent<PlayerHealth>()) health->TakeMedkit();
}

void TapDetection::SetOffMine(GameObject* mine) {
  // At once, so an enemy walking in before the mine is gone cannot set it off again.
  if (auto* collider = mine->GetComponent<Collider>()) collider->SetEnabled(false);
  ReleaseEffect(mine);
  scene().Destroy(mine, kMineRemoveDelay);
  if (Camera* cam = scene().mainCamera()) {
    Tweens::ShakePosition(cam->gameObject(), kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, true);
  }
}

void TapDetection::ReleaseEffect(GameObject* owner) {
  GameObject* effect = owner->GetChild(0);
  if (!effect) return;
  effect->SetActive(true);
  effect->DetachFromParent();
}

}  // namespace th
