// U and V planes packed side by side: every sample lands beside its partner whatever the width
// (below, at and past the sixteen-sample steps), rows are read through their strides and not
// into the padding, and one buffer serves pictures of different sizes in turn.
#include "host/window/chroma_interleave.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ChromaInterleave, EverySampleLandsBesideItsPartnerWhateverTheWidthAndStride) {
  struct Case {
    int width, height, padding;
  };
  // Largest first: the shared buffer must shrink to each smaller picture.
  const Case cases[] = {{250, 5, 6}, {33, 3, 0}, {17, 2, 15}, {16, 4, 0}, {15, 3, 1}, {1, 1, 31}};
  std::vector<uint8_t> out;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " +" + std::to_string(c.padding));
    const int stride = c.width + c.padding;
    std::vector<uint8_t> u(static_cast<size_t>(stride * c.height), 0xEE), v(u.size(), 0xEE);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        u[static_cast<size_t>(y * stride + x)] = static_cast<uint8_t>(x * 3 + y);
        v[static_cast<size_t>(y * stride + x)] = static_cast<uint8_t>(200 - x - y * 7);
      }
    qm::TexturePlanes planes;
    planes.data[1] = u.data();
    planes.data[2] = v.data();
    planes.stride[1] = planes.stride[2] = stride;
    ChromaInterleave::pack(planes, c.width, c.height, out);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.width * c.height * 2));
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        size_t at = static_cast<size_t>((y * c.width + x) * 2);
        wrong += out[at] != static_cast<uint8_t>(x * 3 + y) || out[at + 1] != static_cast<uint8_t>(200 - x - y * 7);
      }
    EXPECT_EQ(wrong, 0);
  }
}

} // namespace
