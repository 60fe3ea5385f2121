// Turns an encoded picture (JPEG through libjpeg-turbo, PNG and the other formats stb_image
// reads) into a texture of 8-bit RGB, or RGBA when the picture has an alpha channel. A body that
// cannot be decoded, or whose size is beyond any texture we draw, gives the 8x8 placeholder with
// an empty name, which callers recognise by its look (8x8, bilinear, repeat, no name).
// Stateless: any thread may call it.
#pragma once

#include "platform/render/texture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

class PictureDecoder {
public:
  // Largest width or height accepted; a header claiming more is refused before any allocation.
  static constexpr int kMaxSide = 16384;

  static std::shared_ptr<Texture> decode(const uint8_t* data, size_t size);
  static std::shared_ptr<Texture> decode(const std::vector<uint8_t>& bytes) {
    return decode(bytes.data(), bytes.size());
  }
  // The picture given for an undecodable body.
  static std::shared_ptr<Texture> placeholder();
};

} // namespace qm
