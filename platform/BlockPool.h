#pragma once
// Memory for the scene's objects and components and for the lists they keep, recycled by size:
// the blocks of a destroyed projectile serve the next one, so a battle in its rhythm creates and
// destroys objects without going to the heap (the fixed step allocates nothing in steady state).
// Blocks come in classes of 16 bytes up to 1 KiB; larger requests go to the heap as usual. What
// the pool has taken it keeps for the life of the program: never more than the most blocks that
// were ever in use at once.
//
// One thread: the game's objects live on the thread that runs the loop. Under AddressSanitizer
// every block comes from the heap and goes back to it, so a use after free is still caught.
#include <cstddef>

namespace th {

class BlockPool {
 public:
  static void* Allocate(std::size_t size);
  static void Release(void* block, std::size_t size) noexcept;
  // Blocks taken from the heap so far, and of those the ones waiting to be reused (soak figures).
  static std::size_t BlocksTaken();
  static std::size_t BlocksWaiting();
};

// A standard allocator over the pool, for the lists an object keeps (its children, its components).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const PoolAllocator<U>&) const noexcept {
    return false;
  }
};

}  // namespace th
