// A picture the renderer can draw: pixels in memory (RGB or RGBA, 8 bits a channel, rows top
// first) or an external texture over a native texture name that a plugin fills. Sampling
// settings are kept for the renderer. Main thread only, except where a plugin says otherwise.
#pragma once

#include <cstdint>
#include <memory>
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
  Texture(const Texture&) = default;
  Texture& operator=(const Texture&) = default;
  Texture(Texture&&) = default;
  Texture& operator=(Texture&&) = default;

  // An 8x8 grey and magenta checker with no name, shown where a picture could not be decoded.
  static std::shared_ptr<Texture> placeholder();

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int channels() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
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
  int width_ = 0;
  int height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
};

} // namespace qm
