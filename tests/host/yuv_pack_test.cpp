// A 4:2:0 picture packed as Y, U, V, 255 at the luma's size: every pixel's chroma is the
// bilinear sample of the half-size planes at that pixel's centre, with the edges repeated,
// whatever the width (odd, below, at and past the sixteen-pixel steps) and the rows' padding;
// rows are read through their strides and not into the padding, a picture packed in bands
// comes out as packed whole, and one buffer serves pictures and bands of different sizes in turn.
#include "host/window/yuv_pack.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// The chroma plane sampled with a bilinear filter at a luma pixel's centre, as a texture unit
// samples it: centres of chroma samples at (i + 0.5) * 2 in luma units, edges clamped.
int bilinearAtCentre(const std::vector<uint8_t>& plane, int stride, int cw, int ch, int x, int y) {
  const double fx = (x + 0.5) / 2 - 0.5, fy = (y + 0.5) / 2 - 0.5;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const double ax = fx - x0, ay = fy - y0;
  auto at = [&](int i, int j) {
    return plane[static_cast<size_t>(std::clamp(j, 0, ch - 1) * stride + std::clamp(i, 0, cw - 1))];
  };
  const double v = (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x0 + 1, y0)) +
                   ay * ((1 - ax) * at(x0, y0 + 1) + ax * at(x0 + 1, y0 + 1));
  return static_cast<int>(std::floor(v + 0.5));
}

TEST(YuvPack, EachPixelCarriesItsLumaAndTheChromaFilteredAtItsCentre) {
  struct Case {
    int width, height, padding;
  };
  // Largest first: the shared buffer must shrink to each smaller picture.
  const Case cases[] = {{250, 7, 6}, {49, 5, 0}, {34, 4, 3}, {33, 3, 15},
                        {18, 2, 0},  {17, 3, 1}, {2, 2, 5},  {1, 1, 31}};
  std::vector<uint8_t> out;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " +" + std::to_string(c.padding));
    const int cw = qm::TexturePlanes::chromaWidth(c.width), ch = qm::TexturePlanes::chromaHeight(c.height);
    const int lumaStride = c.width + c.padding, chromaStride = cw + c.padding;
    std::vector<uint8_t> y(static_cast<size_t>(lumaStride * c.height), 0xEE);
    std::vector<uint8_t> u(static_cast<size_t>(chromaStride * ch), 0xEE), v(u.size(), 0xEE);
    for (int j = 0; j < c.height; ++j)
      for (int i = 0; i < c.width; ++i) y[static_cast<size_t>(j * lumaStride + i)] = static_cast<uint8_t>(i * 5 + j);
    // Full-scale steps between neighbours, so a wrong weight or neighbour shows.
    for (int j = 0; j < ch; ++j)
      for (int i = 0; i < cw; ++i) {
        u[static_cast<size_t>(j * chromaStride + i)] = static_cast<uint8_t>((i * 97 + j * 61) % 256);
        v[static_cast<size_t>(j * chromaStride + i)] = static_cast<uint8_t>(255 - (i * 13 + j * 151) % 256);
      }
    qm::TexturePlanes planes;
    planes.data[0] = y.data();
    planes.data[1] = u.data();
    planes.data[2] = v.data();
    planes.stride[0] = lumaStride;
    planes.stride[1] = planes.stride[2] = chromaStride;
    // Whole, then in bands of two rows (the last one shorter when the height is odd).
    YuvPack::pack(planes, c.width, c.height, 0, c.height, out);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.width * c.height * 4));
    const std::vector<uint8_t> packed = out;
    std::vector<uint8_t> banded;
    for (int first = 0; first < c.height; first += 2) {
      const int rows = std::min(2, c.height - first);
      YuvPack::pack(planes, c.width, c.height, first, rows, out);
      ASSERT_EQ(out.size(), static_cast<size_t>(c.width * rows * 4));
      banded.insert(banded.end(), out.begin(), out.end());
    }
    EXPECT_TRUE(banded == packed) << "packed in bands differs from packed whole";
    int wrong = 0;
    for (int j = 0; j < c.height; ++j)
      for (int i = 0; i < c.width; ++i) {
        const uint8_t* px = packed.data() + static_cast<size_t>((j * c.width + i) * 4);
        const bool right = px[0] == y[static_cast<size_t>(j * lumaStride + i)] &&
                           px[1] == bilinearAtCentre(u, chromaStride, cw, ch, i, j) &&
                           px[2] == bilinearAtCentre(v, chromaStride, cw, ch, i, j) && px[3] == 0xFF;
        if (!right && wrong++ < 3)
          ADD_FAILURE() << "pixel " << i << "," << j << ": " << int(px[0]) << " " << int(px[1]) << " " << int(px[2])
                        << " " << int(px[3]);
      }
    EXPECT_EQ(wrong, 0);
  }
}

} // namespace
