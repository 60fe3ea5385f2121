#include "platform/render/pixel_bytes.h"

#include <sys/mman.h>

namespace qm {

namespace {

size_t wholePages(size_t bytes) { return (bytes + LargeBlocks::kHugePage - 1) & ~(LargeBlocks::kHugePage - 1); }

} // namespace

void* LargeBlocks::allocate(size_t bytes) {
  const size_t size = wholePages(bytes);
  void* p = ::operator new (size, std::align_val_t{kHugePage});
  // Only advice: without huge pages the block is as good, in small ones.
  ::madvise(p, size, MADV_HUGEPAGE);
  return p;
}

void LargeBlocks::deallocate(void* p, size_t bytes) noexcept {
  ::operator delete (p, wholePages(bytes), std::align_val_t{kHugePage});
}

} // namespace qm
