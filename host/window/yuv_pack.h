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
  // `width` and `height` are the picture's (the luma plane's); `out` is resized to
  // width * height * 4 and keeps its memory from picture to picture.
  static void pack(const qm::TexturePlanes& planes, int width, int height, std::vector<uint8_t>& out);
};
