/*
 * Holds a picture as packed pixels, as three YUV planes, or as a decode still to be run.
 * decodeNow() fills in a deferred picture once, while setPixels() and setPlanes() replace the
 * content, drop any pending decode and raise the version. Large pixel buffers go back to
 * PixelBuffers when replaced or destroyed, so later pictures can reuse them.
 */
#include "platform/render/texture.h"

#include "platform/render/pixel_buffers.h"

#include <stdexcept>

namespace qm {

// A YUV picture gets no packed bytes, since its data comes through setPlanes(); other formats
// start zero-filled.
Texture::Texture(int width, int height, TextureFormat format)
    : width_(width), height_(height), format_(format),
      pixels_(format == TextureFormat::YUV420P
                  ? 0
                  : static_cast<size_t>(width) * static_cast<size_t>(height) * (format == TextureFormat::RGB24 ? 3 : 4),
              0) {}

Texture::~Texture() { PixelBuffers::give(std::move(pixels_)); }

Texture::Texture(const Texture& other) { *this = other; }

Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  other.pixels(); // decoded before copying
  name = other.name;
  filterMode = other.filterMode;
  wrapMode = other.wrapMode;
  anisoLevel = other.anisoLevel;
  mipMapBias = other.mipMapBias;
  mipmaps = other.mipmaps;
  nativeName = other.nativeName;
  width_ = other.width_;
  height_ = other.height_;
  format_ = other.format_;
  pixels_ = other.pixels_;
  planes_ = other.planes_;
  version_ = other.version_;
  // The copy already holds decoded pixels, so it must not decode again over them.
  pending_.reset();
  return *this;
}

std::shared_ptr<Texture> Texture::deferred(int width, int height, TextureFormat format, Decode decode) {
  auto t = std::make_shared<Texture>();
  t->width_ = width;
  t->height_ = height;
  t->format_ = format;
  // The version is set here and not raised by the decode, which fills in the same picture rather
  // than a new one.
  t->version_ = 1;
  t->pending_ = std::make_shared<Pending>();
  t->pending_->decode = std::move(decode);
  return t;
}

void Texture::decodeNow() const {
  // Concurrent callers wait for the one decode. If decode() throws, the flag stays unset and the
  // next call tries again.
  std::call_once(pending_->once, [this] {
    std::shared_ptr<Texture> made = pending_->decode();
    pending_->decode = nullptr; // lets go of the encoded bytes
    made->pixels();             // a deferred result of its own decodes first
    // Written only when they differ (a picture broken past its header), so that readers of the
    // size on other threads meet no write in the usual case.
    if (width_ != made->width_) width_ = made->width_;
    if (height_ != made->height_) height_ = made->height_;
    if (format_ != made->format_) format_ = made->format_;
    std::swap(pixels_, made->pixels_);
  });
}

std::shared_ptr<Texture> Texture::placeholder() {
  auto t = std::make_shared<Texture>(8, 8, TextureFormat::RGBA32);
  PixelBytes px(8 * 8 * 4, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * 8 + static_cast<size_t>(x)) * 4];
      // Squares of 2x2 pixels: x=2, y=0 gives 1, magenta; x=2, y=2 gives 2, grey.
      bool odd = ((x / 2) + (y / 2)) % 2;
      p[0] = odd ? 255 : 128;
      p[1] = odd ? 0 : 128;
      p[2] = odd ? 255 : 128;
      p[3] = 255;
    }
  t->setPixels(8, 8, TextureFormat::RGBA32, std::move(px));
  return t; // nameless: loaders recognise the placeholder by its look and empty name
}

void Texture::setPixels(int width, int height, TextureFormat format, PixelBytes pixels) {
  if (format == TextureFormat::YUV420P) throw std::invalid_argument("YUV pictures come as planes");
  size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * (format == TextureFormat::RGB24 ? 3 : 4);
  // The signs need their own test because the casts wrap: -1 by -1 in RGBA32 would expect 4 bytes.
  // Throwing before any write leaves the texture as it was.
  if (width < 0 || height < 0 || pixels.size() != expected)
    throw std::invalid_argument("texture pixels do not match the size");
  pending_.reset(); // these pixels replace any still to be decoded
  width_ = width;
  height_ = height;
  format_ = format;
  // After the swap the parameter holds the old buffer, which goes to the pool.
  std::swap(pixels_, pixels);
  PixelBuffers::give(std::move(pixels));
  planes_ = {};
  ++version_;
}

void Texture::setPlanes(int width, int height, TexturePlanes planes) {
  const int widths[3] = {width, TexturePlanes::chromaWidth(width), TexturePlanes::chromaWidth(width)};
  if (width <= 0 || height <= 0) throw std::invalid_argument("texture planes need a size");
  // A stride may exceed the row width, as for padded rows, but not fall short of it.
  for (int i = 0; i < 3; ++i)
    if (!planes.data[i] || planes.stride[i] < widths[i])
      throw std::invalid_argument("texture planes do not match the size");
  width_ = width;
  height_ = height;
  pending_.reset();
  format_ = TextureFormat::YUV420P;
  PixelBuffers::give(std::move(pixels_));
  // give() leaves a small buffer untouched, so it is cleared here.
  pixels_ = {};
  planes_ = std::move(planes);
  ++version_;
}

} // namespace qm
