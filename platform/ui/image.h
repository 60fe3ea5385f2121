// A picture on a widget (a sprite), tinted by a colour. A sprite with a border is drawn in nine
// slices: its corners keep their size (border pixels are canvas units), its edges stretch one
// way and its middle both, so a rounded button or a shadowed panel takes any size. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"
#include "platform/scene/type_registry.h"

#include <glm/glm.hpp>
#include <memory>

namespace qm {

class Image : public Component {
public:
  std::shared_ptr<Texture> sprite;
  Color color = Color::white();
  bool preserveAspect = false;
  glm::vec4 border{0, 0, 0, 0}; // left, bottom, right, top, in sprite pixels

  bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

  static void reflect(TypeBuilder<Image>& t);
};

} // namespace qm
