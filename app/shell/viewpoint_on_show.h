// Puts a camera rig in place every time its own object is shown: shows the rig (so a mode's
// root brings its camera back, whatever hid it meanwhile) and, with `setView`, gives it its
// designed local rotation and the camera its designed field of view, so that a scene built in
// front of the camera is seen as designed after a panorama has turned or zoomed it.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <glm/gtc/quaternion.hpp>

namespace qm {
class Camera;
}

class ViewpointOnShow : public qm::Component {
public:
  qm::SceneObject* rig = nullptr;
  bool setView = false;
  glm::quat rotation{1, 0, 0, 0}; // local rotation of `rig`
  qm::Camera* camera = nullptr;   // optional: its field of view is set too
  float fieldOfView = 60.0f;

  void onEnable() override;

  static void reflect(qm::TypeBuilder<ViewpointOnShow>& t);
};
