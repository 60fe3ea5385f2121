// The orientation sensor plugin as the Java bridge sees it (class
// "com.tarnvelde.libsensors.LibSensors"): startOrientation, stopOrientation and the four
// getOrientationX/Y/Z/W calls, each returning one float of the device orientation as a unit
// quaternion. On the desktop the reading comes from a source the host gives (its stand-in for
// the phone's sensor). Callers read X, Y, Z, W in that order: X takes a fresh reading and the
// other three answer from it, so the four floats always belong to one quaternion.
// Before startOrientation it reports the identity; after stopOrientation the last reading.
// Threading: any thread (one lock guards the reading).
#pragma once

#include "platform/java/java_object.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <mutex>

class OrientationSensorPlugin : public qm::JavaObject {
public:
  static constexpr const char* kClassName = "com.tarnvelde.libsensors.LibSensors";
  using Source = std::function<glm::quat()>;

  explicit OrientationSensorPlugin(Source source);

private:
  float component(int index, bool fresh);

  Source source_;
  std::mutex mutex_;
  bool started_ = false;
  glm::quat reading_{1.0f, 0.0f, 0.0f, 0.0f};
};
