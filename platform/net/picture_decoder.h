// Turns an encoded picture (JPEG through libjpeg-turbo; PNG, GIF and BMP through stb_image)
// into a texture of 8-bit RGB, or RGBA when the picture has an alpha channel. A body that
// cannot be decoded, or whose size is beyond any texture we draw, gives the 8x8 placeholder with
// an empty name, which callers recognise by its look (8x8, bilinear, repeat, no name).
// A header that claims more than maxPixels() is refused before anything is allocated for it.
// Any thread may call it; the limit is one process-wide atomic.
#pragma once

#include "platform/core/result.h"
#include "platform/render/texture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class PictureDecoder {
public:
  // Largest width or height accepted; a header claiming more is refused before any allocation.
  static constexpr int kMaxSide = 16384;
  // Largest picture accepted by its pixel count: by default the largest panorama the renderer
  // shows (8192 x 4096). The stored setting "MaxPicturePixels" changes it at start.
  static constexpr uint64_t kDefaultMaxPixels = 8192ull * 4096ull;
  static uint64_t maxPixels();
  static void setMaxPixels(uint64_t pixels);
  // Ok when these bytes are a whole JPEG picture within the limits, else why not: no JPEG
  // signature, a header past the limits, or any decoding error or warning (a cut or damaged
  // stream) — strict, for a file about to be stored as a picture. The whole stream is decoded,
  // band by band through a small buffer of the calling thread, so no picture is held.
  static Result<void> checkJpeg(const uint8_t* data, size_t size);
  // The same verdict on the stream's layout alone, for bytes already proven by a digest: a
  // signature, segments whose lengths fit, one frame header within the limits before the first
  // scan, and the end-of-picture marker after it. The coded data is not decoded.
  static Result<void> checkJpegStructure(const uint8_t* data, size_t size);

  static std::shared_ptr<Texture> decode(const uint8_t* data, size_t size);
  static std::shared_ptr<Texture> decode(const std::vector<uint8_t>& bytes) {
    return decode(bytes.data(), bytes.size());
  }
  // The same picture decoded when its pixels are first read (Texture::deferred): the header is
  // read now, so a body that is no picture, or one past the limits, gives the placeholder at once.
  // The texture keeps the bytes until then.
  static std::shared_ptr<Texture> decodeDeferred(std::vector<uint8_t> bytes);
  // The picture given for an undecodable body.
  static std::shared_ptr<Texture> placeholder();
};

} // namespace qm
