// The root of a widget tree: drawn over the screen (laid out at a reference resolution and
// scaled to the window) or placed in the world like any 3D object. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <glm/glm.hpp>
#include <utility>
#include <vector>

namespace qm {

enum class RenderMode { ScreenSpace, WorldSpace };
const std::vector<std::pair<const char*, RenderMode>>& enumNames(RenderMode*);

class Canvas : public Component {
public:
  RenderMode renderMode = RenderMode::ScreenSpace;
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  int sortingOrder = 0;

  static void reflect(TypeBuilder<Canvas>& t);
};

} // namespace qm
