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
  // Every value written is a turn about one slanted axis, so x : y : z stay 1 : 2 : 3 and the
  // length 1; a read that took some components from one value and the rest from another breaks
  // the ratio (the angles differ from one write to the next).
  const glm::vec3 axis = glm::normalize(glm::vec3(1, 2, 3));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, reads{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      while (!stop) {
        const glm::quat q = DeviceOrientation::current();
        ++reads;
        const bool ratio = std::abs(q.y - 2 * q.x) < 1e-4f && std::abs(q.z - 3 * q.x) < 1e-4f;
        if (!ratio || std::abs(glm::length(q) - 1) > 1e-4f) ++torn;
      }
    });
  for (int i = 0; i < 20000 || reads.load() < 1000; ++i)
    DeviceOrientation::set(glm::angleAxis(glm::radians(static_cast<float>(i % 7919) * 0.37f + 1.0f), axis));
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(torn, 0) << "of " << reads.load() << " reads";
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
