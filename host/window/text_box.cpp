/*
 * Turns a label's settings and box into layout inputs (size, alignment, wrap width) and then
 * places the measured raster back in the box. Pixels and canvas units meet here: inputs are
 * multiplied by the scale, results divided by it.
 */
#include "host/window/text_box.h"

#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

int TextBox::pixelSize(const qm::Text& text, float scale) {
  return static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
}

FontSet::Align TextBox::align(const qm::Text& text) {
  // Alignment values run row by row in threes: 5 is column 2 (right), row 1 (middle).
  int column = static_cast<int>(text.alignment) % 3;
  return column == 0 ? FontSet::Align::Left : column == 1 ? FontSet::Align::Center : FontSet::Align::Right;
}

qm::Rect TextBox::inner(const qm::Text& text, const qm::Rect& box) {
  // Padding is left, bottom, right, top. The size stays at least 1 however large the padding.
  const glm::vec4& pad = text.padding;
  return {box.x + pad.x, box.y + pad.y, std::max(1.0f, box.width - pad.x - pad.z),
          std::max(1.0f, box.height - pad.y - pad.w)};
}

int TextBox::wrapWidth(const qm::Rect& box, float scale) {
  // Rounds down so that lines never wrap wider than the box; the minimum of 1 matters because
  // SDL_ttf takes 0 as no wrapping.
  return std::max(1, static_cast<int>(std::floor(box.width * scale)));
}

qm::Rect TextBox::place(const qm::Text& text, const qm::Rect& r, glm::ivec2 size, float scale) {
  int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3; // row 0: upper
  float w = static_cast<float>(size.x) / scale, h = static_cast<float>(size.y) / scale;
  float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
  float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
  if (scale >= 0.999f) { // whole pixels keep small text crisp
    x = std::round(x * scale) / scale;
    y = std::round(y * scale) / scale;
  }
  return {x, y, w, h};
}

qm::Rect TextBox::ink(const qm::Text& text, const qm::Rect& box, const FontSet::Extent& e, float scale) {
  qm::Rect r = place(text, box, e.size, scale);
  // A text without strokes keeps its position but gets zero size, which callers can test.
  if (e.inkMax.x <= e.inkMin.x) return {r.x, r.y, 0, 0};
  // Raster rows count from the top, canvas units from the bottom.
  return {r.x + static_cast<float>(e.inkMin.x) / scale, r.y + static_cast<float>(e.size.y - e.inkMax.y) / scale,
          static_cast<float>(e.inkMax.x - e.inkMin.x) / scale, static_cast<float>(e.inkMax.y - e.inkMin.y) / scale};
}
