/*
 * Walks the object tree depth first, carrying the nearest hit so far in best. The root's own
 * colliders are not tested, only those below it.
 */
#include "platform/physics/physics.h"

#include "platform/core/engine.h"

namespace qm {

namespace {
void castBelow(SceneObject& o, const Ray& ray, float maxDistance, std::optional<RaycastHit>& best) {
  for (auto& child : o.children()) {
    if (!child->activeInHierarchy()) continue;
    // An ignored layer skips just this object's colliders; its children are still visited, unlike
    // those of an inactive object.
    if (child->layer() != Physics::kIgnoreRaycastLayer) {
      for (Collider* c : child->getComponents<Collider>()) {
        if (!c->enabled()) continue;
        auto t = c->intersect(ray);
        // The strict comparison keeps the first found of equally distant hits.
        if (t && *t <= maxDistance && (!best || *t < best->distance))
          best = RaycastHit{c, child.get(), ray.origin + glm::normalize(ray.direction) * *t, *t};
      }
    }
    castBelow(*child, ray, maxDistance, best);
  }
}
} // namespace

std::optional<RaycastHit> Physics::raycast(Engine& engine, const Ray& ray, float maxDistance) {
  std::optional<RaycastHit> best;
  Ray r{ray.origin, glm::normalize(ray.direction)};
  castBelow(engine.root(), r, maxDistance, best);
  return best;
}

} // namespace qm
