#include "platform/core/component_memory.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QM_COMPONENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_COMPONENT_POOL 0
#endif
#endif
#ifndef QM_COMPONENT_POOL
#define QM_COMPONENT_POOL 1
#endif

namespace qm {

namespace {

constexpr std::size_t kGrain = 16;           // sizes are rounded up to this (malloc's alignment)
constexpr std::size_t kLargest = 1024;       // larger components come from the heap
constexpr std::size_t kFirstBlock = 1 << 12; // bytes first carved for one size, doubling up to
constexpr std::size_t kBlock = 1 << 16;      // this, so that a size of a few components stays small
constexpr std::size_t kSizes = kLargest / kGrain;

struct FreeSlot {
  FreeSlot* next;
};

struct Pool {
  std::mutex mutex;
  std::array<FreeSlot*, kSizes> free{};
  // The unused end of each size's current block.
  std::array<char*, kSizes> next{};
  std::array<char*, kSizes> end{};
  std::array<std::size_t, kSizes> blockSize{};
  std::size_t reserved = 0;
};

// Never destroyed: components of static objects may outlive any order of destruction.
Pool& pool() {
  static auto* p = new Pool;
  return *p;
}

bool pooled(std::size_t size) { return QM_COMPONENT_POOL && size > 0 && size <= kLargest; }

} // namespace

void* ComponentMemory::allocate(std::size_t size) {
  if (!pooled(size)) return ::operator new(size);
  const std::size_t index = (size - 1) / kGrain;
  const std::size_t rounded = (index + 1) * kGrain;
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  if (FreeSlot* slot = p.free[index]) {
    p.free[index] = slot->next;
    return slot;
  }
  if (p.next[index] == nullptr || p.end[index] - p.next[index] < static_cast<std::ptrdiff_t>(rounded)) {
    // The rest of a block too short for one more is left unused.
    std::size_t& bytes = p.blockSize[index];
    bytes = bytes == 0 ? kFirstBlock : std::min(bytes * 2, kBlock);
    char* block = static_cast<char*>(::operator new(bytes));
    p.next[index] = block;
    p.end[index] = block + bytes;
    p.reserved += bytes;
  }
  void* slot = p.next[index];
  p.next[index] += rounded;
  return slot;
}

void ComponentMemory::release(void* ptr, std::size_t size) noexcept {
  if (ptr == nullptr) return;
  if (!pooled(size)) {
    ::operator delete(ptr);
    return;
  }
  const std::size_t index = (size - 1) / kGrain;
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  auto* slot = static_cast<FreeSlot*>(ptr);
  slot->next = p.free[index];
  p.free[index] = slot;
}

std::size_t ComponentMemory::reserved() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  return p.reserved;
}

} // namespace qm
