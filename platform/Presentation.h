#pragma once
// One-off visual events of a frame (an animation trigger fired, a particle
// effect played) for whichever front-end draws the scene. The log is bounded
// and emptied by the front-end once per frame; headless runs just let it wrap.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Entity.h"

namespace th {

struct PresentationEvent {
  enum class Kind : uint8_t { AnimatorTrigger, ParticlePlay };
  Kind kind;
  EntityId object;
  std::array<char, 24> name{};  // trigger name, truncated if longer
  std::string_view Name() const { return std::string_view(name.data()); }
};

class PresentationLog {
 public:
  static constexpr size_t kCapacity = 4096;
  static void Push(PresentationEvent::Kind kind, EntityId object, std::string_view name);
  static const std::vector<PresentationEvent>& Events();
  static void Clear();
  static uint64_t TotalPushed();
};

}  // namespace th
