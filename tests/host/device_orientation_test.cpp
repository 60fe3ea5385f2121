// The device orientation stand-in: turns compose about the world's vertical and the device's
// own horizontal axis, and readers on other threads always see a whole quaternion.
#include "host/device_orientation.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(DeviceOrientationThreads, ReadersNeverSeeAHalfWrittenQuaternion) {
  DeviceOrientation::reset();
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      while (!stop) {
        glm::quat q = DeviceOrientation::current();
        // Every value written is a rotation about y: x and z stay 0 and the length 1.
        if (q.x != 0 || q.z != 0 || std::abs(glm::length(q) - 1) > 1e-4f) ++torn;
      }
    });
  for (int i = 0; i < 20000; ++i) {
    if (i % 2) DeviceOrientation::set(glm::angleAxis(glm::radians(static_cast<float>(i % 360)), glm::vec3(0, 1, 0)));
    else DeviceOrientation::turn(3.0f, 0.0f);
  }
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(torn, 0);
  DeviceOrientation::reset();
}

TEST(DeviceOrientation, TurnsAreYawAboutTheWorldThenPitchAboutTheDevice) {
  DeviceOrientation::reset();
  DeviceOrientation::turn(0, 30); // tilt first
  DeviceOrientation::turn(90, 0); // then turn about the vertical: the tilt axis turns with it
  glm::vec3 forward = DeviceOrientation::current() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.y, -0.5f, 1e-5f) << "still tilted 30° about its own x axis";
  EXPECT_NEAR(forward.x, std::cos(glm::radians(30.0f)), 1e-5f);
  DeviceOrientation::reset();
  EXPECT_EQ(DeviceOrientation::current(), glm::quat(1, 0, 0, 0));
}

} // namespace
