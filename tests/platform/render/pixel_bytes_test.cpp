#include "platform/render/pixel_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using qm::PixelBytes;

constexpr size_t kMiB = size_t{1} << 20;

bool onHugePage(const PixelBytes& b) { return reinterpret_cast<uintptr_t>(b.data()) % (2 * kMiB) == 0; }

// Small and large storage come from different places: bytes survive every move between them
// (growth across the 2 MiB line, copies, shrinking back), large storage starts on a 2 MiB
// boundary, and sizing with a value still writes it. (The sanitizer build checks that each block
// goes back the way it came.)
TEST(PixelBytes, BytesSurviveMovesBetweenSmallAndLargeStorage) {
  PixelBytes b(1000, 7);
  EXPECT_LT(b.capacity(), 2 * kMiB);
  b.resize(3 * kMiB);
  EXPECT_TRUE(onHugePage(b));
  for (size_t i = 1000; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13);
  auto expected = [](size_t i) { return i < 1000 ? uint8_t{7} : static_cast<uint8_t>(i * 13); };

  const PixelBytes copy = b;
  EXPECT_TRUE(onHugePage(copy));
  EXPECT_EQ(copy, b);
  b.resize(5 * kMiB + 1);
  EXPECT_TRUE(onHugePage(b));
  b.resize(1500);
  b.shrink_to_fit();
  EXPECT_LT(b.capacity(), 2 * kMiB);
  for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b[i], expected(i)) << i;
  for (size_t i = 0; i < copy.size(); i += 4093) ASSERT_EQ(copy[i], expected(i)) << i;

  const PixelBytes filled(4 * kMiB + 3, 9);
  EXPECT_TRUE(onHugePage(filled));
  EXPECT_EQ(std::count(filled.begin(), filled.end(), uint8_t{9}), static_cast<long>(filled.size()));
}

} // namespace
