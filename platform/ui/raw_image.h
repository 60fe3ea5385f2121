// A texture shown on a widget as it is (a video frame, a downloaded picture). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"
#include "platform/scene/type_registry.h"

#include <glm/glm.hpp>
#include <memory>

namespace qm {

class RawImage : public Component {
public:
  std::shared_ptr<Texture> texture;
  Color color = Color::white();
  glm::vec4 uvRect{0, 0, 1, 1};

  static void reflect(TypeBuilder<RawImage>& t);
};

} // namespace qm
