// A picture as a video decoder hands it out, in planar YUV 4:2:0: a full-size luma plane and
// two chroma planes (U, then V) of half the width and height, rounded up, each row `stride`
// bytes after the one above it, rows top first. The colour matrix and range say how the
// values become RGB. The memory belongs to `owner` (a decoder's frame, a reused buffer), which
// whoever holds the planes keeps alive; plain data otherwise, any thread.
#pragma once

#include <cstdint>
#include <memory>

namespace qm {

struct TexturePlanes {
  const uint8_t* data[3] = {nullptr, nullptr, nullptr};
  int stride[3] = {0, 0, 0};
  bool bt709 = false;     // BT.709 coefficients; otherwise BT.601's
  bool fullRange = false; // values 0-255; otherwise luma 16-235 and chroma 16-240
  std::shared_ptr<const void> owner;

  static int chromaWidth(int width) { return (width + 1) / 2; }
  static int chromaHeight(int height) { return (height + 1) / 2; }
};

} // namespace qm
