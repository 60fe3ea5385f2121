// Looking around inside a panorama or video sphere: every frame the camera takes the device
// orientation from LibSensors, mirrored through the plane z = 0 (the sensor's frame to the
// scene's); with `Touch` a one-finger horizontal drag turns the sphere about its own vertical
// axis, and `turnsWith` (the banners placed around it) with it, so a drag brings every banner
// into view as turning the device does. Each time the panel is shown both start unturned, so a
// turn never carries over to the next picture or video; a pinch, where a scene binding calls ApplyPinchZoom, changes the field of view within
// [40, 140] degrees. Threading: main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <glm/gtc/quaternion.hpp>

namespace qm {
class Camera;
}

class TestGyro : public qm::Component {
public:
  qm::SceneObject* cam = nullptr;       // its local rotation follows the device
  qm::SceneObject* sphere = nullptr;    // turned by the drag
  qm::SceneObject* turnsWith = nullptr; // turned by the drag together with the sphere
  bool Touch = false;
  qm::Camera* camZoom = nullptr;
  float speed = 0.3f;                // degrees of sphere turn per pixel of drag
  float perspectiveZoomSpeed = 0.5f; // degrees of field of view per pixel of pinch

  static constexpr float kMinFieldOfView = 40.0f;
  static constexpr float kMaxFieldOfView = 140.0f;

  void onEnable() override;
  void start() override;
  void update() override;
  void ApplyTouchRotation();
  void ApplyPinchZoom();

  static void reflect(qm::TypeBuilder<TestGyro>& t);

private:
  bool restKept_ = false;
  glm::quat sphereRest_{1, 0, 0, 0}, turnsWithRest_{1, 0, 0, 0};
};
