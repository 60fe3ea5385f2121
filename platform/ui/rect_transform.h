// The layout rectangle of a widget inside its parent's rectangle, as anchors, pivot, position
// and size delta (pixels at the canvas's reference resolution). The host lays widgets out
// from it. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <glm/glm.hpp>

namespace qm {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0; // origin bottom left
  bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Component {
public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // The rectangle inside a parent rectangle (before scale and rotation).
  Rect rectIn(const Rect& parent) const;

  static void reflect(TypeBuilder<RectTransform>& t);
};

} // namespace qm
