// Ray casts against the colliders of objects active in hierarchy. Objects on the layer that
// rays ignore (layer 2) are never hit. Main thread only.
#pragma once

#include "platform/physics/collider.h"

#include <limits>
#include <optional>

namespace qm {

class Engine;

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  glm::vec3 point{0.0f};
  float distance = 0;
};

class Physics {
public:
  static constexpr int kIgnoreRaycastLayer = 2;
  // The nearest hit within maxDistance.
  static std::optional<RaycastHit> raycast(Engine& engine, const Ray& ray,
                                           float maxDistance = std::numeric_limits<float>::infinity());
};

} // namespace qm
