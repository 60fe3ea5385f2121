// Text labels rasterised by SDL2_ttf in the FontSet's fonts into GL textures, white on clear so
// that the label's colour tints them. One texture per distinct text, pixel size, weight, wrap
// width and alignment; entries not drawn for a while are freed. Needs a current OpenGL context;
// main thread only.
#pragma once

#include "host/window/font_set.h"
#include "host/window/gl.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

class TextCache {
public:
  using Align = FontSet::Align;
  struct Raster {
    GLuint texture = 0;
    int width = 0, height = 0; // pixels
  };

  // Looks for the font under `assetsDir`/fonts first, then in the system's DejaVu folder.
  explicit TextCache(const std::filesystem::path& assetsDir);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool hasFont() const { return fonts_.hasFont(); }
  FontSet& fonts() { return fonts_; }
  // Lines broken at "\n" and wrapped at `wrapWidth` pixels (0: only at "\n"). An empty text,
  // or one the font cannot render, gives a raster with texture 0.
  Raster get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align);
  void endFrame();

private:
  struct Entry {
    Raster raster;
    uint64_t lastUsed = 0;
  };
  FontSet fonts_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t frame_ = 0;
};
