// Shapes that ray casts hit: a box (centre and size in the object's space) or a sphere (centre
// and radius, scaled by the largest axis of the object's scale). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <glm/glm.hpp>
#include <optional>

namespace qm {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0, 0, 1};
};

class Collider : public Component {
public:
  glm::vec3 center{0.0f};
  // Distance along the ray (direction normalised) to the first hit, if any.
  virtual std::optional<float> intersect(const Ray& ray) const = 0;

  static void reflect(TypeBuilder<Collider>& t);
};

class BoxCollider : public Collider {
public:
  glm::vec3 size{1.0f};
  std::optional<float> intersect(const Ray& ray) const override;
  static void reflect(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
  float radius = 0.5f;
  std::optional<float> intersect(const Ray& ray) const override;
  static void reflect(TypeBuilder<SphereCollider>& t);
};

} // namespace qm
