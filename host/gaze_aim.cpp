#include "host/gaze_aim.h"

#include "host/device_orientation.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/pointer_overlay.h"

#include <glm/gtc/quaternion.hpp>

namespace {

qm::PointerOverlay* shownPointer(qm::SceneObject& o) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    if (auto* p = c->getComponent<qm::PointerOverlay>(); p && p->enabled() && p->rayOrigin()) return p;
    if (qm::PointerOverlay* p = shownPointer(*c)) return p;
  }
  return nullptr;
}

// The rotation that turns +z (the content's forward) to `direction`, keeping y up.
glm::quat facing(const glm::vec3& direction) {
  glm::vec3 d = glm::normalize(direction);
  glm::vec3 up = std::abs(d.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(d, up);
}

} // namespace

std::string GazeAim::aim(qm::Engine& engine, const std::string& path) {
  qm::SceneObject* target = engine.find(path);
  if (!target) return "no object at " + path;
  if (!target->activeInHierarchy()) return path + " is hidden";
  auto* collider = target->getComponent<qm::Collider>();
  if (!collider || !collider->enabled()) return path + " has no collider";
  qm::PointerOverlay* pointer = shownPointer(engine.root());
  if (!pointer) return "no gaze pointer is shown";

  qm::Transform& rig = pointer->gameObject().transform();
  const qm::Transform& from = pointer->rayOrigin()->transform();
  glm::vec3 centre = glm::vec3(target->transform().worldMatrix() * glm::vec4(collider->center, 1));
  glm::vec3 wanted = centre - from.position();
  if (glm::length(wanted) < 1e-6f) return path + " is at the pointer's origin";
  // The ray's direction in the rig's own space stays; the rig turns to bring it onto the target.
  glm::vec3 local = glm::inverse(rig.rotation()) * -from.up();
  glm::quat world = facing(wanted) * glm::inverse(facing(local));
  rig.setRotation(world);
  // The sensor follower writes the device orientation mirrored through z = 0 onto the rig's
  // local rotation; the mirror is its own inverse.
  const glm::quat& l = rig.localRotation();
  DeviceOrientation::set(glm::quat(l.w, -l.x, -l.y, l.z));

  auto hit = qm::Physics::raycast(engine, qm::Ray{from.position(), -from.up()});
  if (!hit) return "the gaze at " + path + " hits nothing";
  if (hit->object != target) return path + " is covered by " + hit->object->path();
  return {};
}
