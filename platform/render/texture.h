// A picture the renderer can draw: pixels in memory (RGB or RGBA, 8 bits a channel, rows top
// first) or an external texture over a native texture name that a plugin fills. Sampling
// settings are kept for the renderer. A deferred texture knows its size and format from the
// start and decodes its pixels the first time they are read (a scene's pictures cost nothing
// until something draws them); reading them is safe from any thread. Otherwise main thread
// only, except where a plugin says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm {

enum class TextureFormat { RGB24, RGBA32 };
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
  int channels() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
  const std::vector<uint8_t>& pixels() const {
    if (pending_) decodeNow();
    return pixels_;
  }
  // Replaces the pixels (size must match width × height × channels) and bumps the version.
  void setPixels(int width, int height, TextureFormat format, std::vector<uint8_t> pixels);
  // Counts pixel changes, so a renderer uploads again only when it moved.
  uint64_t version() const { return version_; }
  void markChanged() { ++version_; }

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
  mutable std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
  std::shared_ptr<Pending> pending_; // set while the pixels may still be undecoded
};

} // namespace qm
