// A 5×7 block font for the labels painted into the content pack (upper-case letters, digits and
// a little punctuation), drawn as scaled cells with an outline so the text reads on any
// background. Stateless.
#pragma once

#include "canvas.h"

#include <string>

namespace qmtools {

class BitmapFont {
public:
  static constexpr int kGlyphWidth = 5;
  static constexpr int kGlyphHeight = 7;

  // Width in pixels of `text` drawn with cells of `cell` pixels (one empty column between glyphs).
  static float textWidth(const std::string& text, float cell);
  // Draws `text` centred on x = cx with its top at y; characters it has no glyph for are blanks.
  static void draw(Canvas& canvas, const std::string& text, float cx, float top, float cell, Rgb fill,
                   Rgb outline);
};

} // namespace qmtools
