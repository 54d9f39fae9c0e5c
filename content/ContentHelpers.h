#pragma once
// Small pieces the scene content is assembled from: a drawn model, a volume
// from its data, an effect object.
#include <cstdint>
#include <string>

#include "content/GameData.h"

namespace th {

class Collider;
class GameObject;
class Model;
class ParticleEffect;
class Scene;

// What the front-end draws for the object (see platform/Model.h).
Model* AddModel(GameObject* object, const std::string& kind);
// How a volume takes part in the physics.
// Collision layers of the scene (bits of Collider::layer / collidesWith).
namespace Layers {
inline constexpr uint32_t kDefault = 1u << 0;
inline constexpr uint32_t kTower = 1u << 1;       // the tower's own collider
inline constexpr uint32_t kTowerSense = 1u << 2;  // what only looks for the tower: ranges, enemy shots
}  // namespace Layers

enum class VolumeUse {
  sensor,    // a trigger that only watches for what enters it; a finger's ray passes through
  tappable,  // a trigger the player can also tap (a mine)
  solid,     // not a trigger; found by a tap's ray (a first-aid kit)
};

// The volume's collider on the object; the object takes the volume's tag.
Collider* AddVolume(GameObject* object, const VolumeData& volume, VolumeUse use);
// A particle burst drawn as `modelKind`, under `parent` (the scene root when null).
ParticleEffect* AddEffect(Scene& scene, GameObject* parent, const std::string& name, const std::string& modelKind);

}  // namespace th
