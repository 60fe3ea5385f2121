// The scene's light: a directional light shining along its object's forward axis, with a colour
// and an intensity, plus the ambient light that reaches every lit surface. Lit materials (the
// models') are shaded by the first active light of the scene; without one they show their
// colours as they are. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/color.h"
#include "platform/scene/type_registry.h"

namespace qm {

class Light : public Component {
public:
  Color color = Color::white();
  float intensity = 1.0f;
  Color ambient{0.3f, 0.3f, 0.3f, 1.0f};

  static void reflect(TypeBuilder<Light>& t);
};

} // namespace qm
