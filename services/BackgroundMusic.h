#pragma once
// The background music object's tune: the home screen's between runs, the
// battle's during a run. The sound setting shows or hides the object; the
// front-end plays the tune of the music object while it is shown (its model
// kind is "sound.music", the tune's name its material).
#include "platform/Component.h"

namespace th {

class Model;

class BackgroundMusic : public Component {
 public:
  BackgroundMusic() : Component(kFrame) {}

  static constexpr const char* kModelKind = "sound.music";
  static constexpr const char* kHomeTune = "home";
  static constexpr const char* kBattleTune = "battle";

  const char* ClassName() const override { return "BackgroundMusic"; }
  void Update() override;

 private:
  Model* model_ = nullptr;
};

}  // namespace th
