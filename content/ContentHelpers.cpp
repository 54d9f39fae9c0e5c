/*
 * Attaches models, colliders and particle effects to scene objects, returning each new component
 * so the caller can go on configuring it.
 */
#include "content/ContentHelpers.h"

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Model.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"

namespace th {

Model* AddModel(GameObject* object, const std::string& kind) { return object->AddComponent<Model>(kind); }

Collider* AddVolume(GameObject* object, const VolumeData& volume, VolumeUse use) {
  object->tag = volume.tag;
  Collider* collider = nullptr;
  // Every shape other than sphere becomes a box, which reads size and ignores radius.
  if (volume.shape == VolumeShape::sphere) {
    auto* sphere = object->AddComponent<SphereCollider>();
    sphere->radius = volume.radius;
    sphere->center = volume.center;
    collider = sphere;
  } else {
    auto* box = object->AddComponent<BoxCollider>();
    box->size = volume.size;
    box->center = volume.center;
    collider = box;
  }
  // Two flags tell the uses apart: sensor sets both, tappable only isTrigger, solid neither, so a
  // tap's ray skips sensors alone.
  collider->isTrigger = use != VolumeUse::solid;
  collider->ignoreRaycast = use == VolumeUse::sensor;
  return collider;
}

ParticleEffect* AddEffect(Scene& scene, GameObject* parent, const std::string& name, const std::string& modelKind) {
  GameObject* o = scene.CreateObject(name, parent);
  AddModel(o, modelKind);
  return o->AddComponent<ParticleEffect>();
}

}  // namespace th
