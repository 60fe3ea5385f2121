// A view into the scene from its object's transform: vertical field of view in degrees, clip
// planes, clear colour, draw order and whether it renders side-by-side for a headset.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/color.h"
#include "platform/scene/type_registry.h"

#include <glm/vec3.hpp>

namespace qm {

class Camera : public Component {
public:
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  int depth = 0;
  bool stereo = false;

  // Whether a world point lies inside this camera's view (between the clip planes, within the
  // field of view) for a picture `aspect` wide per unit of height.
  bool sees(const glm::vec3& world, float aspect) const;

  static void reflect(TypeBuilder<Camera>& t);
};

} // namespace qm
