// A YUV 4:2:0 picture's U and V planes as one two-channel plane: each U sample followed by the
// V sample of the same place, rows packed without padding, as a GL_RG8 texture takes them. A
// software renderer then samples the chroma once per pixel instead of twice. Pure.
#pragma once

#include "platform/render/texture_planes.h"

#include <cstdint>
#include <vector>

class ChromaInterleave {
public:
  // `width` and `height` are the chroma planes' (half the picture's, rounded up); `out` is
  // resized to width * height * 2 and keeps its memory from picture to picture.
  static void pack(const qm::TexturePlanes& planes, int width, int height, std::vector<uint8_t>& out);
};
