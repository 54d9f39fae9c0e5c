#pragma once
// Everything the scene owns (objects and their components) is an Entity with a
// slot in one registry. A Ref<T> names an entity by slot and generation, so a
// reference kept to a destroyed enemy, a closed offer or a reloaded manager
// simply reads as none instead of dangling.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/BlockPool.h"

namespace th {

struct EntityId {
  uint32_t index = 0;  // 0 is never used: a default EntityId names nothing
  uint32_t generation = 0;
  bool operator==(const EntityId& o) const { return index == o.index && generation == o.generation; }
  bool operator!=(const EntityId& o) const { return !(*this == o); }
};

class Entity {
 public:
  Entity();
  virtual ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  EntityId id() const { return id_; }

  // Looks an entity up; nullptr once it has been destroyed. Inline: handles are resolved
  // many times in every fixed step.
  static Entity* Resolve(EntityId id) {
    if (id.index == 0 || id.index >= slotCount_) return nullptr;
    const Slot& s = slotData_[id.index];
    return s.generation == id.generation ? s.entity : nullptr;
  }
  // Number of live entities (objects and components), for soak figures.
  static size_t LiveCount();

  // Objects and components live in recycled blocks, so creating them in a running battle does not
  // go to the heap. Over-aligned kinds take the heap's aligned path.
  static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Release(p, size); }
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
    ::operator delete(p, size, a);
  }

  // One place in the registry: the entity living there and how many have lived there before.
  struct Slot {
    Entity* entity = nullptr;
    uint32_t generation = 1;
  };

 private:
  // The registry's slots as Resolve reads them, updated whenever the registry grows.
  static inline const Slot* slotData_ = nullptr;
  static inline uint32_t slotCount_ = 0;

  EntityId id_;
};

[[noreturn]] void DeadReference(const char* what);

// A reference to an entity that reads as none once the entity is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? static_cast<const Entity*>(p)->id() : EntityId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return static_cast<T*>(Entity::Resolve(id_)); }
  T* operator->() const {
    T* p = get();
    if (!p) DeadReference("a destroyed or missing object was used");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator!=(const Ref& o) const { return !(id_ == o.id_); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator!=(const T* p) const { return get() != p; }
  EntityId id() const { return id_; }
  void reset() { id_ = {}; }

 private:
  EntityId id_;
};

}  // namespace th
