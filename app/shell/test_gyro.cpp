/*
 * Drives the panorama view from two sources: the device orientation sets the camera's rotation
 * each frame, while a drag turns the sphere and its banners. Showing the panel again undoes the
 * drag, and the pinch acts only on the camera's field of view.
 */
#include "app/shell/test_gyro.h"

#include "app/shell/lib_sensors.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"

#include <algorithm>

void TestGyro::onEnable() {
  // The first showing keeps the designed rotations; every later one goes back to them.
  if (!restKept_) {
    if (sphere) sphereRest_ = sphere->transform().localRotation();
    if (turnsWith) turnsWithRest_ = turnsWith->transform().localRotation();
    restKept_ = true;
    return;
  }
  if (sphere) sphere->transform().setLocalRotation(sphereRest_);
  if (turnsWith) turnsWith->transform().setLocalRotation(turnsWithRest_);
}

// Orientation must be started before update can read a useful value from the shared LibSensors
// instance.
void TestGyro::start() { LibSensors::Instance()->startOrientation(); }

void TestGyro::update() {
  const glm::quat q = LibSensors::Instance()->orientationQuaternion();
  // The mirror through z = 0: the same as Euler angles (-ex, -ey, ez), without their poles.
  if (cam) cam->transform().setLocalRotation(glm::quat(q.w, -q.x, -q.y, q.z));
  if (Touch) ApplyTouchRotation();
}

void TestGyro::ApplyTouchRotation() {
  const auto& input = engine().input;
  // Exactly one finger counts, so the sphere does not turn during a pinch.
  if (input.touchCount() != 1 || !sphere) return;
  const auto& touch = input.touch(0);
  if (touch.phase != qm::TouchPhase::Moved) return;
  // At the default speed a 10 pixel move turns the sphere 3 degrees; turnsWith gets the same angle
  // and so keeps its place relative to the picture.
  sphere->transform().rotate(glm::vec3(0, 1, 0), speed * touch.deltaPosition.x);
  if (turnsWith) turnsWith->transform().rotate(glm::vec3(0, 1, 0), speed * touch.deltaPosition.x);
}

void TestGyro::ApplyPinchZoom() {
  const auto& input = engine().input;
  if (input.touchCount() != 2 || !camZoom) return;
  const auto& a = input.touch(0);
  const auto& b = input.touch(1);
  // The distance before the move comes from subtracting each finger's delta. Spreading from 100 to
  // 120 pixels at the default speed gives (100 - 120) * 0.5 = -10, so a field of view of 60
  // becomes 50 and the picture looks larger.
  const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
  const float now = glm::distance(a.position, b.position);
  camZoom->fieldOfView =
      std::clamp(camZoom->fieldOfView + (before - now) * perspectiveZoomSpeed, kMinFieldOfView, kMaxFieldOfView);
}

void TestGyro::reflect(qm::TypeBuilder<TestGyro>& t) {
  t.field("cam", &TestGyro::cam)
      .field("sphere", &TestGyro::sphere)
      .field("turnsWith", &TestGyro::turnsWith)
      .field("Touch", &TestGyro::Touch)
      .field("camZoom", &TestGyro::camZoom)
      .field("speed", &TestGyro::speed)
      .field("perspectiveZoomSpeed", &TestGyro::perspectiveZoomSpeed)
      .op("ApplyTouchRotation", &TestGyro::ApplyTouchRotation)
      .op("ApplyPinchZoom", &TestGyro::ApplyPinchZoom);
}
