#include "platform/core/component_memory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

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

// One block of slots of one size; a set bit marks a free slot.
struct Block {
  char* base = nullptr;
  std::size_t slots = 0;
  std::size_t freeSlots = 0;
  std::vector<uint64_t> free;
};

// The blocks of one size in the order they were made, which is the order slots are handed out
// in: the first free slot of the first block that has one. A scene made after another was taken
// apart (in whatever order) so lies in memory in the order it is made, as a first scene does.
struct SizeClass {
  std::vector<Block> blocks;
  std::vector<std::size_t> byAddress; // indices into blocks, by base address
  std::size_t firstWithFree = 0;      // no block before this one has a free slot
  std::size_t blockBytes = 0;
};

struct Pool {
  std::mutex mutex;
  std::array<SizeClass, kSizes> sizes;
  std::size_t reserved = 0;
};

// Never destroyed: components of static objects may outlive any order of destruction.
Pool& pool() {
  static auto* p = new Pool;
  return *p;
}

bool pooled(std::size_t size) { return QM_COMPONENT_POOL && size > 0 && size <= kLargest; }

void addBlock(Pool& p, SizeClass& s, std::size_t rounded) {
  s.blockBytes = s.blockBytes == 0 ? kFirstBlock : std::min(s.blockBytes * 2, kBlock);
  Block b;
  b.slots = s.blockBytes / rounded; // the rest of a block too short for one more is left unused
  b.freeSlots = b.slots;
  b.free.assign((b.slots + 63) / 64, ~uint64_t{0});
  if (b.slots % 64) b.free.back() = (uint64_t{1} << (b.slots % 64)) - 1;
  // Room first, so that nothing after the block's allocation can throw and lose it.
  if (s.blocks.size() == s.blocks.capacity()) s.blocks.reserve(2 * s.blocks.size() + 4);
  if (s.byAddress.size() == s.byAddress.capacity()) s.byAddress.reserve(2 * s.byAddress.size() + 4);
  b.base = static_cast<char*>(::operator new(s.blockBytes));
  const char* base = b.base;
  s.blocks.push_back(std::move(b));
  auto at = std::lower_bound(s.byAddress.begin(), s.byAddress.end(), base,
                             [&](std::size_t i, const char* a) { return s.blocks[i].base < a; });
  s.byAddress.insert(at, s.blocks.size() - 1);
  p.reserved += s.blockBytes;
}

} // namespace

void* ComponentMemory::allocate(std::size_t size) {
  if (!pooled(size)) return ::operator new(size);
  const std::size_t index = (size - 1) / kGrain;
  const std::size_t rounded = (index + 1) * kGrain;
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  SizeClass& s = p.sizes[index];
  while (s.firstWithFree < s.blocks.size() && s.blocks[s.firstWithFree].freeSlots == 0) ++s.firstWithFree;
  if (s.firstWithFree == s.blocks.size()) addBlock(p, s, rounded);
  Block& b = s.blocks[s.firstWithFree];
  for (std::size_t w = 0;; ++w) {
    if (b.free[w] == 0) continue;
    const auto bit = static_cast<std::size_t>(std::countr_zero(b.free[w]));
    b.free[w] &= b.free[w] - 1;
    --b.freeSlots;
    return b.base + (w * 64 + bit) * rounded;
  }
}

void ComponentMemory::release(void* ptr, std::size_t size) noexcept {
  if (ptr == nullptr) return;
  if (!pooled(size)) {
    ::operator delete(ptr);
    return;
  }
  const std::size_t index = (size - 1) / kGrain;
  const std::size_t rounded = (index + 1) * kGrain;
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  SizeClass& s = p.sizes[index];
  const char* at = static_cast<const char*>(ptr);
  // The last block starting at or before the slot holds it.
  auto it = std::upper_bound(s.byAddress.begin(), s.byAddress.end(), at,
                             [&](const char* a, std::size_t i) { return a < s.blocks[i].base; });
  const std::size_t blockIndex = *(it - 1);
  Block& b = s.blocks[blockIndex];
  const auto slot = static_cast<std::size_t>(at - b.base) / rounded;
  b.free[slot / 64] |= uint64_t{1} << (slot % 64);
  ++b.freeSlots;
  s.firstWithFree = std::min(s.firstWithFree, blockIndex);
}

std::size_t ComponentMemory::reserved() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  return p.reserved;
}

} // namespace qm
