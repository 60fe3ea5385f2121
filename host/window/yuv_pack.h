// A YUV 4:2:0 picture as one plane of four-byte pixels at the luma's size: Y, U, V and 255,
// rows packed without padding, as a GL_RGBA8 texture takes them. Each pixel's U and V are what
// a bilinear filter over the half-size chroma planes gives at that pixel's centre (three
// quarters of the nearest chroma sample, a quarter of the next one, in each direction; edges
// repeated), so a filtered sample of the packed plane matches the planes sampled one by one
// while a software renderer fetches one texture per pixel instead of two. Pure.
#pragma once

#include "platform/render/texture_planes.h"

#include <cstdint>
#include <vector>

class YuvPack {
public:
  // Rows `first` to first + rows - 1 of a picture of `width` by `height` (the luma plane's
  // size), so a large picture can go up in bands through a small buffer; `out` is resized to
  // width * rows * 4 and keeps its memory from band to band.
  static void pack(const qm::TexturePlanes& planes, int width, int height, int first, int rows,
                   std::vector<uint8_t>& out);
};
