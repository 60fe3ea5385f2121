/*
 * Gives the render modes their names in text and registers the canvas's fields by name with the
 * type builder.
 */
#include "platform/ui/canvas.h"

namespace qm {

// The pointer is not read; its type alone selects the overload for this enum.
const std::vector<std::pair<const char*, RenderMode>>& enumNames(RenderMode*) {
  static const std::vector<std::pair<const char*, RenderMode>> names = {{"screen", RenderMode::ScreenSpace},
                                                                        {"world", RenderMode::WorldSpace}};
  return names;
}

void Canvas::reflect(TypeBuilder<Canvas>& t) {
  t.field("renderMode", &Canvas::renderMode)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("sortingOrder", &Canvas::sortingOrder);
}

} // namespace qm
