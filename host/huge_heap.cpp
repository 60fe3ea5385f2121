#include "host/huge_heap.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>
#if defined(__GLIBC__)
#include <sys/mman.h>
#endif

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && defined(MADV_HUGEPAGE)
// glibc serves a block below its mmap threshold from the top of the thread's heap, and freeing a
// block above the threshold raises the threshold to that block's size (its rule for programs that
// free large blocks), so one large block freed first makes the reserve come from the heap's top.
// The reserve is offered for huge pages and given back to the heap, and a spacer up to the first
// 2 MiB boundary (never freed, never written past its first page, so it takes no memory) makes
// what the heap gives next lie in the huge pages.
void HugeHeap::reserve(size_t hugePages) {
  constexpr size_t kHuge = 2u << 20;
  const size_t bytes = (hugePages + 1) * kHuge;
  void* volatile raise = std::malloc(bytes + kHuge);
  std::free(raise);
  auto* reserved = static_cast<char*>(std::malloc(bytes));
  if (!reserved) return;
  const auto at = reinterpret_cast<uintptr_t>(reserved);
  const uintptr_t first = (at + kHuge - 1) & ~(kHuge - 1);
  madvise(reinterpret_cast<void*>(first), hugePages * kHuge, MADV_HUGEPAGE);
  std::free(reserved);
  if (first - at <= 64) return;
  static std::mutex mutex;
  static std::vector<void*> spacers;
  std::lock_guard lock(mutex);
  spacers.push_back(std::malloc(first - at - 32));
}
#else
void HugeHeap::reserve(size_t) {}
#endif
