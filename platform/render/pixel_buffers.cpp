#include "platform/render/pixel_buffers.h"

#include <mutex>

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
  return PixelBytes(size);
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
