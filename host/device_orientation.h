// The desktop's stand-in for the phone's orientation sensor: one process-wide quaternion (x, y,
// z, w; world from device, y up, z forward) that the window turns with the arrow keys and a
// right-button drag, that a script sets with `orient`, and that the orientation-sensor plugin
// reports. Any thread may read or change it; each call sees a whole quaternion.
#pragma once

#include <glm/gtc/quaternion.hpp>

class DeviceOrientation {
public:
  static glm::quat current();
  static void set(const glm::quat& q);
  // Turns the device about the world's vertical axis, then about its own horizontal (x) axis,
  // by degrees. The result is normalised so repeated turns do not drift.
  static void turn(float yawDegrees, float pitchDegrees);
  // Back to the identity (a device lying as at start-up).
  static void reset();
};
