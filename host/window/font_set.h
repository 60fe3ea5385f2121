// The fonts texts are drawn in (DejaVu Sans, regular and bold, UTF-8), opened once per pixel size,
// and the size a text takes when laid out in them: lines broken at "\n" and wrapped at a width in
// pixels, exactly as the window rasterises it. Holds SDL2_ttf initialised while it lives, so it
// also measures in a run without a window. Main thread only.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <string>

typedef struct _TTF_Font TTF_Font;

class FontSet {
public:
  // Looks for the fonts under `assetsDir`/fonts first, then in the system's DejaVu folder.
  explicit FontSet(const std::filesystem::path& assetsDir);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  bool hasFont() const { return ready_ && !regular_.empty(); }
  static constexpr int kMaxPixelSize = 400;
  // Null when the font cannot be opened (logged once). pixelSize is clamped to 1..kMaxPixelSize.
  TTF_Font* font(int pixelSize, bool bold);
  enum class Align { Left, Center, Right };
  struct Extent {
    glm::ivec2 size{0};              // of the whole raster, as drawn
    glm::ivec2 inkMin{0}, inkMax{0}; // the strokes' bounds in it, pixels from the top left; empty: none
  };
  // `text` wrapped at `wrapWidth` (0: only at "\n") with its lines aligned; a zero size for an
  // empty text or one the font cannot lay out.
  Extent measure(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align);
  // Sets the lines' alignment on a font before it renders wrapped text.
  static void align(TTF_Font* font, Align align);

private:
  bool ready_ = false;
  std::string regular_, bold_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};
