// A text label: UTF-8 text with colour, size and alignment, kept `padding` (left, bottom, right,
// top, canvas units) inside its rectangle. Line breaks are "\n". Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/color.h"
#include "platform/scene/type_registry.h"

#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

namespace qm {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
const std::vector<std::pair<const char*, TextAnchor>>& enumNames(TextAnchor*);

class Text : public Component {
public:
  std::string text;
  Color color = Color::black();
  int fontSize = 32;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  glm::vec4 padding{0, 0, 0, 0};

  static void reflect(TypeBuilder<Text>& t);
};

} // namespace qm
