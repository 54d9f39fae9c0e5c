#include "services/SoundManager.h"

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace th {

void SoundManager::Awake() {
  // The first sound manager of a scene keeps the slot; a second one removes itself.
  if (!Instance) {
    Instance = this;
  } else if (Instance.get() != this) {
    scene().Destroy(gameObject());
  }
  canPlaySound = true;
}

void SoundManager::PlaySFX(const std::string& clip) {
  if (!canPlaySound) return;
  Sound().PlayOneShot(_audioSource, clip);
}

std::string SoundManager::Pick(const std::vector<std::string>& pool) {
  if (pool.empty()) return {};
  return pool[static_cast<size_t>(Rng().Range(0, static_cast<int>(pool.size())))];
}

std::string SoundManager::PlayRandomCatchSFX() { return Pick(catchFishSFX); }
std::string SoundManager::PlayRandomSuckPlasticSFX() { return Pick(suckPlasticSFX); }
std::string SoundManager::PlayRandomSuckMetalSFX() { return Pick(suckMetalSFX); }

}  // namespace th
