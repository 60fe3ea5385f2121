/*
 * World placement is worked out on every read by walking up the owner's parents, and nothing is
 * cached, so a moved parent shows in its children's next read. Each walk stops before the scene
 * root, whose own transform never counts. World setters convert through the parent's world value
 * and store only local values, which the local getters and later walks then use.
 */
#include "platform/core/transform.h"

#include "platform/core/main_thread.h"
#include "platform/core/scene_object.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace qm {

namespace {
// fmod keeps the sign, so -90 becomes 270. A tiny negative such as -1e-9 rounds to exactly 360
// when 360 is added, and the last test turns that into 0.
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
} // namespace

glm::quat eulerToQuat(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 quatToEuler(const glm::quat& qIn) {
  // Inverse of q = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]
  float sx = -m[2][1];
  // Rounding can carry the sine just past 1, where asin would give NaN.
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  // Near x = ±90 degrees y and z turn about the same line and cannot be told apart, so y takes the
  // whole turn: (90, 50, 20) comes back as (90, 30, 0), the same rotation.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::worldMatrix() const {
  glm::mat4 m = localMatrix();
  // Ancestors multiply from the left, so a point passes through the nearest parent first.
  for (SceneObject* p = owner_.parent(); p && !p->isSceneRoot(); p = p->parent()) m = p->transform().localMatrix() * m;
  return m;
}

void Transform::setLocalPosition(const glm::vec3& p) {
  QM_MAIN_THREAD_ONLY("Transform::setLocalPosition");
  localPosition_ = p;
}

void Transform::setLocalRotation(const glm::quat& q) {
  QM_MAIN_THREAD_ONLY("Transform::setLocalRotation");
  localRotation_ = q;
}

void Transform::setLocalScale(const glm::vec3& s) {
  QM_MAIN_THREAD_ONLY("Transform::setLocalScale");
  localScale_ = s;
}

glm::vec3 Transform::position() const { return glm::vec3(worldMatrix()[3]); }

void Transform::setPosition(const glm::vec3& world) {
  QM_MAIN_THREAD_ONLY("Transform::setPosition");
  SceneObject* p = owner_.parent();
  if (!p || p->isSceneRoot()) {
    localPosition_ = world;
    return;
  }
  localPosition_ = glm::vec3(glm::inverse(p->transform().worldMatrix()) * glm::vec4(world, 1.0f));
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  for (SceneObject* p = owner_.parent(); p && !p->isSceneRoot(); p = p->parent()) q = p->transform().localRotation_ * q;
  return q;
}

void Transform::setRotation(const glm::quat& world) {
  QM_MAIN_THREAD_ONLY("Transform::setRotation");
  SceneObject* p = owner_.parent();
  if (!p || p->isSceneRoot()) {
    localRotation_ = world;
    return;
  }
  localRotation_ = glm::normalize(glm::inverse(p->transform().rotation()) * world);
}

// Multiplies scales per axis and ignores the rotations between them: a child turned 90 degrees
// about z under a parent scaled (2, 1, 1) still reports (2, 1, 1).
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (SceneObject* p = owner_.parent(); p && !p->isSceneRoot(); p = p->parent()) s *= p->transform().localScale_;
  return s;
}

void Transform::rotate(const glm::vec3& axis, float degrees, bool worldSpace) {
  QM_MAIN_THREAD_ONLY("Transform::rotate");
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // A world turn multiplies on the left, a local one on the right.
  if (worldSpace) setRotation(q * rotation());
  else localRotation_ = glm::normalize(localRotation_ * q);
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  QM_MAIN_THREAD_ONLY("Transform::rotateAround");
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  QM_MAIN_THREAD_ONLY("Transform::lookAt");
  glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction to normalize, so the rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

} // namespace qm
