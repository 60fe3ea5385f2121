// Large pixel buffers kept for reuse. A picture decoded into memory another picture of its size
// has left needs no new allocation, no zeroing and none of the page faults of fresh memory (a
// 4096x2048 panorama is 24 MiB, some 6,000 faults in 4 KiB pages); a fresh large buffer is asked
// for in huge pages where the kernel offers them. Only a few buffers of at least kMinBytes are
// kept. Any thread.
#pragma once

#include "platform/render/pixel_bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

class PixelBuffers {
public:
  static constexpr size_t kMinBytes = size_t{1} << 20;
  static constexpr size_t kKept = 2;

  // A buffer of exactly `size` bytes. Its contents are unspecified: the caller writes them all.
  static PixelBytes take(size_t size);
  // Hands a buffer back once nothing reads it; kept when large enough and there is room.
  static void give(PixelBytes&& buffer);
  // Buffers kept now (for tests).
  static size_t kept();
};

} // namespace qm
