/*
 * Keeps a single quaternion behind one mutex, so a reader gets a copy that no writer is halfway
 * through.
 */
#include "host/device_orientation.h"

#include <mutex>

namespace {
std::mutex orientationMutex;
glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
} // namespace

glm::quat DeviceOrientation::current() {
  std::lock_guard lock(orientationMutex);
  return orientation;
}

void DeviceOrientation::set(const glm::quat& q) {
  std::lock_guard lock(orientationMutex);
  orientation = q;
}

void DeviceOrientation::turn(float yawDegrees, float pitchDegrees) {
  glm::quat yaw = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  glm::quat pitch = glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
  // The read and the write share one lock, so two turns at once both count. The left factor turns
  // about the world's axis, the right one about the device's own.
  std::lock_guard lock(orientationMutex);
  orientation = glm::normalize(yaw * orientation * pitch);
}

// Takes no lock itself: set locks the mutex, which is not recursive.
void DeviceOrientation::reset() { set(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }
