#include "platform/render/pixel_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using qm::PixelBytes;

constexpr size_t kMiB = size_t{1} << 20;

// Sizing writes nothing, so the bytes a store holds must survive every reallocation: growth from a
// small block to a large one, copies and shrinking back; sizing with a value still writes it.
TEST(PixelBytes, BytesSurviveGrowthCopiesAndShrinking) {
  PixelBytes b(1000, 7);
  b.resize(3 * kMiB);
  for (size_t i = 1000; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13);
  auto expected = [](size_t i) { return i < 1000 ? uint8_t{7} : static_cast<uint8_t>(i * 13); };

  const PixelBytes copy = b;
  EXPECT_EQ(copy, b);
  b.resize(5 * kMiB + 1);
  b.resize(1500);
  b.shrink_to_fit();
  EXPECT_LT(b.capacity(), 2 * kMiB);
  for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b[i], expected(i)) << i;
  for (size_t i = 0; i < copy.size(); i += 4093) ASSERT_EQ(copy[i], expected(i)) << i;

  const PixelBytes filled(4 * kMiB + 3, 9);
  EXPECT_EQ(std::count(filled.begin(), filled.end(), uint8_t{9}), static_cast<long>(filled.size()));
}

} // namespace
