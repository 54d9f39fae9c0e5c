#include "platform/Entity.h"

namespace th {
namespace {

// Process-wide: there is one game loop and one scene at a time.
std::vector<Entity::Slot>& Slots() {
  static std::vector<Entity::Slot> slots(1);
  return slots;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
size_t g_live = 0;

}  // namespace

Entity::Entity() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
    slotData_ = slots.data();
    slotCount_ = static_cast<uint32_t>(slots.size());
  }
  slots[index].entity = this;
  id_ = {index, slots[index].generation};
  ++g_live;
}

Entity::~Entity() {
  auto& slot = Slots()[id_.index];
  slot.entity = nullptr;
  ++slot.generation;  // every Ref to this entity now reads as none
  FreeSlots().push_back(id_.index);
  --g_live;
}

size_t Entity::LiveCount() { return g_live; }

void DeadReference(const char* what) {
  std::fprintf(stderr, "fatal: %s\n", what);
  std::abort();
}

}  // namespace th
