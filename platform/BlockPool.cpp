#include "platform/BlockPool.h"

#include <new>

// Sanitized builds keep every block on the heap, where the sanitizer watches it.
#if defined(__SANITIZE_ADDRESS__)
#define TH_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TH_BLOCK_POOL_OFF 1
#endif
#endif

namespace th {
namespace {

// The size classes and their waiting lists exist only where the pool is on.
#ifndef TH_BLOCK_POOL_OFF
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;

// A block waiting for reuse holds the link to the next one of its class.
struct FreeBlock {
  FreeBlock* next;
};

FreeBlock* g_waiting[kLargest / kGrain + 1] = {};

std::size_t ClassOf(std::size_t size) { return size == 0 ? 1 : (size + kGrain - 1) / kGrain; }
#endif

std::size_t g_taken = 0;
std::size_t g_waitingCount = 0;

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
#ifdef TH_BLOCK_POOL_OFF
  return ::operator new(size);
#else
  if (size > kLargest) return ::operator new(size);
  std::size_t c = ClassOf(size);
  if (FreeBlock* b = g_waiting[c]) {
    g_waiting[c] = b->next;
    --g_waitingCount;
    return b;
  }
  ++g_taken;
  return ::operator new(c * kGrain);
#endif
}

void BlockPool::Release(void* block, std::size_t size) noexcept {
  if (!block) return;
#ifdef TH_BLOCK_POOL_OFF
  (void)size;
  ::operator delete(block);
#else
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  std::size_t c = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = g_waiting[c];
  g_waiting[c] = b;
  ++g_waitingCount;
#endif
}

std::size_t BlockPool::BlocksTaken() { return g_taken; }
std::size_t BlockPool::BlocksWaiting() { return g_waitingCount; }

}  // namespace th
