// Where a text label's lines land inside its box: the pixel size and wrap width it is laid out
// with at a scale (window pixels per canvas unit), and the rectangle of the laid-out lines,
// placed by the label's alignment. Shared by drawing and by the layout check, so the check sees
// the text exactly where it is drawn.
#pragma once

#include "host/window/font_set.h"
#include "platform/ui/rect_transform.h"

#include <glm/glm.hpp>

namespace qm {
class Text;
}

class TextBox {
public:
  // The label's box less its padding: where its lines are laid out.
  static qm::Rect inner(const qm::Text& text, const qm::Rect& box);
  static int pixelSize(const qm::Text& text, float scale);
  static FontSet::Align align(const qm::Text& text);
  static int wrapWidth(const qm::Rect& box, float scale);
  // The lines' rectangle in canvas units, for lines `size` pixels large laid out at `scale`.
  static qm::Rect place(const qm::Text& text, const qm::Rect& box, glm::ivec2 size, float scale);
  // The strokes of a measured text placed in its box, in canvas units; empty when it has none.
  static qm::Rect ink(const qm::Text& text, const qm::Rect& box, const FontSet::Extent& extent, float scale);
};
