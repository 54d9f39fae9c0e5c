#pragma once
// An animation controller: named triggers ("run", "attack", "fire", "death",
// "recoil") and a playback speed. The core keeps no poses; it reports the
// triggers to the front-end, which plays them as motion.
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace th {

class Animator final : public Component {
 public:
  float speed = 1.0f;

  const char* ClassName() const override { return "Animator"; }
  void SetTrigger(std::string_view trigger);
  const std::string& lastTrigger() const { return lastTrigger_; }
  int triggerCount() const { return triggerCount_; }

 private:
  std::string lastTrigger_;
  int triggerCount_ = 0;
};

}  // namespace th
