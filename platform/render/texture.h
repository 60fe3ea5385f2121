// A picture the renderer can draw: pixels in memory (RGB or RGBA, 8 bits a channel, rows top
// first), a video decoder's YUV planes (for a renderer that converts them itself), or an
// external texture over a native texture name that a plugin fills. Sampling settings are kept
// for the renderer. A deferred texture knows its size and format from the start and decodes its
// pixels the first time they are read (a scene's pictures cost nothing until something draws
// them); reading them is safe from any thread. Otherwise main thread only, except where a
// plugin says otherwise.
#pragma once

#include "platform/render/pixel_bytes.h"
#include "platform/render/texture_planes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm {

enum class TextureFormat { RGB24, RGBA32, YUV420P };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp, Mirror };

class Texture {
public:
  Texture() = default;
  Texture(int width, int height, TextureFormat format);
  // Large pixel buffers go back to PixelBuffers for the next picture.
  ~Texture();
  // A copy has the pixels (a deferred original decodes them first).
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  Texture(Texture&&) = default;
  Texture& operator=(Texture&&) = default;

  // An 8x8 grey and magenta checker with no name, shown where a picture could not be decoded.
  static std::shared_ptr<Texture> placeholder();
  // A texture of this size and format whose pixels `decode` makes when they are first read; the
  // texture takes the size, format and pixels of what it returns (a placeholder when the picture
  // turned out broken), and counts as changed once, as a texture given its pixels.
  using Decode = std::function<std::shared_ptr<Texture>()>;
  static std::shared_ptr<Texture> deferred(int width, int height, TextureFormat format, Decode decode);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  // Colour channels drawn: 3 for RGB24 and YUV420P, 4 for RGBA32.
  int channels() const { return format_ == TextureFormat::RGBA32 ? 4 : 3; }
  // Empty for YUV420P, whose picture is in planes().
  const PixelBytes& pixels() const {
    if (pending_) decodeNow();
    return pixels_;
  }
  const TexturePlanes& planes() const { return planes_; }
  // Whether there is a picture to draw (pixels, decoded now if deferred, or planes).
  bool hasPicture() const { return planes_.data[0] != nullptr || !pixels().empty(); }
  // Replaces the picture with RGB24 or RGBA32 pixels (size must match width × height ×
  // channels) and bumps the version.
  void setPixels(int width, int height, TextureFormat format, PixelBytes pixels);
  // Replaces the picture with YUV planes (format YUV420P; each stride at least its plane's
  // width) and bumps the version. The earlier planes' owner is let go.
  void setPlanes(int width, int height, TexturePlanes planes);
  // Counts pixel changes, so a renderer uploads again only when it moved.
  uint64_t version() const { return version_; }

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  int anisoLevel = 1;
  float mipMapBias = 0.0f;
  bool mipmaps = false;
  // Non-zero for an external texture: the plugin's native texture name.
  uint32_t nativeName = 0;

private:
  struct Pending {
    std::once_flag once;
    Decode decode;
  };
  void decodeNow() const;

  // Written once more by a deferred texture's decoding, under its once flag.
  mutable int width_ = 0;
  mutable int height_ = 0;
  mutable TextureFormat format_ = TextureFormat::RGBA32;
  mutable PixelBytes pixels_;
  TexturePlanes planes_;
  uint64_t version_ = 0;
  std::shared_ptr<Pending> pending_; // set while the pixels may still be undecoded
};

} // namespace qm
