/*
 * Checks how a Texture holds a planar YUV picture: it shares ownership of the decoder's memory
 * until another picture replaces it, and it refuses planes that do not fit the size. planesFor
 * builds valid planes over one shared buffer, and the test then spoils single values of them.
 */
#include "platform/render/texture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Planes over one buffer for a picture of the given size, rows `pad` bytes longer than needed.
qm::TexturePlanes planesFor(int w, int h, int pad, const std::shared_ptr<std::vector<uint8_t>>& memory) {
  int cw = qm::TexturePlanes::chromaWidth(w), ch = qm::TexturePlanes::chromaHeight(h);
  // The buffer is sized before any pointer into it is taken, as assign may move it. For 5 x 3 with
  // 11 bytes of padding that is 16 x 3 for luma and twice 14 x 2 for chroma, 104 bytes in all.
  memory->assign(static_cast<size_t>((w + pad) * h + 2 * (cw + pad) * ch), 0);
  qm::TexturePlanes p;
  p.data[0] = memory->data();
  p.data[1] = p.data[0] + (w + pad) * h;
  p.data[2] = p.data[1] + (cw + pad) * ch;
  p.stride[0] = w + pad;
  p.stride[1] = p.stride[2] = cw + pad;
  p.owner = memory;
  return p;
}

TEST(TexturePlanes, AYuvPictureKeepsItsPlanesUntilTheNextPictureAndChecksTheirSize) {
  qm::Texture t(5, 3, qm::TextureFormat::YUV420P);
  EXPECT_FALSE(t.hasPicture()) << "a planar texture holds no RGB memory before its first picture";
  EXPECT_TRUE(t.pixels().empty());

  auto memory = std::make_shared<std::vector<uint8_t>>();
  std::weak_ptr<std::vector<uint8_t>> watched = memory;
  t.setPlanes(5, 3, planesFor(5, 3, 11, memory));
  // From here only the texture's copy of the owner keeps the buffer alive, which the weak pointer
  // can observe without holding it.
  memory.reset();
  EXPECT_TRUE(t.hasPicture());
  EXPECT_EQ(t.format(), qm::TextureFormat::YUV420P);
  EXPECT_EQ(t.channels(), 3);
  EXPECT_EQ(t.planes().stride[1], 3 + 11) << "odd sizes round the chroma planes up";
  EXPECT_FALSE(watched.expired());

  // An RGB picture after it lets the planes' memory go (a decoder's frame goes back to its pool).
  uint64_t version = t.version();
  t.setPixels(1, 1, qm::TextureFormat::RGB24, {1, 2, 3});
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(t.planes().data[0], nullptr);
  EXPECT_GT(t.version(), version);

  struct Bad {
    const char* why;
    int plane, stride;
  };
  for (Bad bad : {Bad{"luma rows shorter than the picture", 0, 4}, Bad{"chroma rows too short", 2, 2},
                  Bad{"a missing plane", 1, -1}}) {
    SCOPED_TRACE(bad.why);
    auto other = std::make_shared<std::vector<uint8_t>>();
    qm::TexturePlanes p = planesFor(5, 3, 0, other);
    // A negative stride in the table is a mark for "remove this plane's pointer", not a stride to
    // try.
    if (bad.stride < 0) p.data[bad.plane] = nullptr;
    else p.stride[bad.plane] = bad.stride;
    EXPECT_THROW(t.setPlanes(5, 3, p), std::invalid_argument);
  }
  EXPECT_THROW(t.setPixels(5, 3, qm::TextureFormat::YUV420P, qm::PixelBytes(45, 0)), std::invalid_argument);
  EXPECT_EQ(t.format(), qm::TextureFormat::RGB24) << "a refused picture leaves the texture as it was";
}

} // namespace
