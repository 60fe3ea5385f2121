#include "platform/render/pixel_buffers.h"

#include <mutex>
#include <sys/mman.h>

namespace qm {

namespace {

std::mutex& poolMutex() {
  static auto* m = new std::mutex;
  return *m;
}

// Never destroyed: textures may hand buffers back from static destructors.
std::vector<PixelBytes>& pool() {
  static auto* p = new std::vector<PixelBytes>;
  return *p;
}

// Asks for the whole 2 MiB pages inside the buffer to be backed by huge pages.
void adviseHugePages(uint8_t* data, size_t size) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

PixelBytes PixelBuffers::take(size_t size) {
  if (size >= kMinBytes) {
    std::lock_guard lock(poolMutex());
    auto& kept = pool();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if (it->capacity() < size) continue;
      PixelBytes buffer = std::move(*it);
      kept.erase(it);
      buffer.resize(size); // writes only bytes past the old size
      return buffer;
    }
  }
  PixelBytes buffer;
  buffer.reserve(size);
  if (size >= kMinBytes) adviseHugePages(buffer.data(), size);
  buffer.resize(size);
  return buffer;
}

void PixelBuffers::give(PixelBytes&& buffer) {
  if (buffer.capacity() < kMinBytes) return;
  PixelBytes dropped;
  {
    std::lock_guard lock(poolMutex());
    auto& kept = pool();
    if (kept.size() >= kKept) {
      dropped = std::move(kept.front()); // the oldest goes; freed outside the lock
      kept.erase(kept.begin());
    }
    kept.push_back(std::move(buffer));
  }
}

size_t PixelBuffers::kept() {
  std::lock_guard lock(poolMutex());
  return pool().size();
}

} // namespace qm
