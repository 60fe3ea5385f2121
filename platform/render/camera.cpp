/*
 * Tests world points against the camera's view volume and registers the camera's settings as
 * fields.
 */
#include "platform/render/camera.h"

#include "platform/core/scene_object.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace qm {

bool Camera::sees(const glm::vec3& world, float aspect) const {
  const Transform& t = gameObject().transform();
  // Undoes position and rotation only; the object's scale does not change the view.
  glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position()); // z forward, y up
  if (local.z < nearClipPlane || local.z > farClipPlane) return false;
  // With a 60 degree field of view, a point 10 ahead may lie about 5.77 up or down, and at aspect
  // 2 about 11.5 to either side.
  float halfHeight = std::tan(glm::radians(fieldOfView) / 2) * local.z;
  return std::abs(local.y) <= halfHeight && std::abs(local.x) <= halfHeight * aspect;
}

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("stereo", &Camera::stereo)
      .field("enabled", &Camera::enabled, &Camera::setEnabled);
}

} // namespace qm
