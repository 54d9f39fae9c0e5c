#pragma once
// The one player of short sound effects. Every part of the game asks it to play
// one of its clips by role; `canPlaySound` silences them all at once (the sound
// setting clears it, and so does every advertisement for as long as it plays).
// The background music is a separate scene object that the sound setting shows
// or hides.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"

namespace th {

class SoundManager : public Component {
 public:
  // A slot still naming the manager of an unloaded scene reads as empty.
  static inline Ref<SoundManager> Instance;

 private:
  std::string _audioSource = "sfx";  // the source every effect is played on

 public:
  bool canPlaySound = false;
  Ref<GameObject> bgSound;

  // Clip names by role; an unassigned clip plays nothing.
  std::string firePistol;
  std::string tankExplosion;
  std::string unlockSkill;
  std::string upgradeSkill;
  std::string gameStart;
  std::string waveStart;
  std::string btnTap;
  std::string btnTapLight;
  std::string coinFlyToStorage;
  std::string towerDestroy;
  std::string rewardSFX;
  std::vector<std::string> catchFishSFX;
  std::vector<std::string> suckMetalSFX;
  std::vector<std::string> suckPlasticSFX;
  // The battle's own sounds: a gun hit and a death per enemy kind (by `EnemyType`), a critical
  // hit, a new best wave on the game-over panel.
  std::vector<std::string> enemyHitSFX;
  std::vector<std::string> enemyDeathSFX;
  std::string criticalHit;
  std::string newBestWave;

  const char* ClassName() const override { return "SoundManager"; }
  void Awake() override;

  // Plays the clip once, over whatever is already playing, while effects are on.
  void PlaySFX(const std::string& clip);
  // A clip drawn from its pool (not played); empty when the pool is.
  std::string PlayRandomCatchSFX();
  std::string PlayRandomSuckPlasticSFX();
  std::string PlayRandomSuckMetalSFX();

  // Plays a clip through the scene's sound manager, when there is one.
  static void Play(const std::string SoundManager::*clip) {
    if (SoundManager* s = Instance.get()) s->PlaySFX(s->*clip);
  }
  // Plays the clip of an enemy kind from a list by kind, when the list has one.
  static void PlayForKind(const std::vector<std::string> SoundManager::*clips, int kind) {
    SoundManager* s = Instance.get();
    if (!s) return;
    const std::vector<std::string>& list = s->*clips;
    if (kind >= 0 && kind < static_cast<int>(list.size())) s->PlaySFX(list[static_cast<size_t>(kind)]);
  }
  // Switches every effect on or off, when the scene has a sound manager.
  static void SetCanPlaySound(bool on) {
    if (SoundManager* s = Instance.get()) s->canPlaySound = on;
  }

 private:
  static std::string Pick(const std::vector<std::string>& pool);
};

}  // namespace th
