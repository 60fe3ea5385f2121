/*
 * Measures how far along a world-space ray a box or sphere is first met. The box test takes the
 * ray into the object's space, while the sphere test takes the sphere into world space. Neither
 * looks at enabled(), which is left to the caller.
 */
#include "platform/physics/collider.h"

#include "platform/core/scene_object.h"

#include <algorithm>
#include <cmath>

namespace qm {

void Collider::reflect(TypeBuilder<Collider>& t) {
  t.field("center", &Collider::center).field("enabled", &Collider::enabled, &Collider::setEnabled);
}

std::optional<float> BoxCollider::intersect(const Ray& ray) const {
  // Slab test in the box's own space; distances are converted back to world units.
  glm::mat4 world = gameObject().transform().worldMatrix();
  glm::mat4 inv = glm::inverse(world);
  glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.0f));
  // w = 0 keeps translation out of the direction. It is not normalised again, so t means the same
  // point in both spaces.
  glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0.0f));
  glm::vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
  float tmin = -INFINITY, tmax = INFINITY;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: no division, and a hit needs the origin between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  if (tmax < 0) return std::nullopt;
  // A negative tmin means the origin is inside, so the exit face counts.
  float t = tmin >= 0 ? tmin : tmax;
  glm::vec3 hitWorld = glm::vec3(world * glm::vec4(o + d * t, 1.0f));
  return glm::length(hitWorld - ray.origin);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size); }

std::optional<float> SphereCollider::intersect(const Ray& ray) const {
  const Transform& tr = gameObject().transform();
  glm::vec3 c = glm::vec3(tr.worldMatrix() * glm::vec4(center, 1.0f));
  glm::vec3 s = glm::abs(tr.lossyScale());
  float r = radius * std::max({s.x, s.y, s.z});
  glm::vec3 d = glm::normalize(ray.direction);
  glm::vec3 oc = ray.origin - c;
  // With d of unit length, t solves t*t + 2*b*t + cc = 0. From 5 units before a sphere of radius
  // 1: b = -5, cc = 24, disc = 1, t = 4.
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  float disc = b * b - cc;
  if (disc < 0) return std::nullopt;
  float sq = std::sqrt(disc);
  float t = -b - sq;
  if (t < 0) t = -b + sq; // origin inside the sphere
  if (t < 0) return std::nullopt;
  return t;
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) { t.field("radius", &SphereCollider::radius); }

} // namespace qm
