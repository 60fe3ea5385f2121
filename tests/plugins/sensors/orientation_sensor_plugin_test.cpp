// The orientation sensor plugin: what it reports before start, while started and after stop,
// four floats of one reading even when the device turns between the calls, and its class name
// on the bridge.
#include "plugins/sensors/sensor_plugin_registration.h"

#include "platform/java/java_bridge.h"

#include <gtest/gtest.h>

namespace {

glm::quat read(qm::JavaObject& plugin) {
  const float x = plugin.call("getOrientationX", {}).asFloat();
  const float y = plugin.call("getOrientationY", {}).asFloat();
  const float z = plugin.call("getOrientationZ", {}).asFloat();
  const float w = plugin.call("getOrientationW", {}).asFloat();
  return glm::quat(w, x, y, z);
}

TEST(OrientationSensorPlugin, ReportsTheSourceOnlyWhileStartedAndOneReadingPerQuaternion) {
  const glm::quat first = glm::normalize(glm::quat(0.9f, 0.1f, 0.2f, 0.3f));
  const glm::quat second = glm::normalize(glm::quat(0.5f, -0.5f, 0.5f, 0.1f));
  glm::quat device = first;
  int readings = 0;
  OrientationSensorPlugin plugin([&] {
    ++readings;
    return device;
  });

  EXPECT_EQ(read(plugin), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(readings, 0);

  plugin.call("startOrientation", {});
  EXPECT_EQ(read(plugin), first);
  EXPECT_EQ(readings, 1);

  // The device turns after X was read: Y, Z and W still belong to the same reading.
  const float x = plugin.call("getOrientationX", {}).asFloat();
  device = second;
  EXPECT_EQ(x, first.x);
  EXPECT_EQ(plugin.call("getOrientationY", {}).asFloat(), first.y);
  EXPECT_EQ(plugin.call("getOrientationZ", {}).asFloat(), first.z);
  EXPECT_EQ(plugin.call("getOrientationW", {}).asFloat(), first.w);
  EXPECT_EQ(read(plugin), second);

  plugin.call("stopOrientation", {});
  device = first;
  EXPECT_EQ(read(plugin), second);
}

TEST(OrientationSensorPlugin, IsOneObjectBehindItsJavaClassName) {
  registerSensorPlugin([] { return glm::quat(0, 0, 1, 0); });
  auto& bridge = qm::JavaBridge::global();
  auto plugin = bridge.callStatic("com.tarnvelde.libsensors.LibSensors", "getInstance").asObject();
  ASSERT_TRUE(plugin);
  EXPECT_EQ(bridge.callStatic("com.tarnvelde.libsensors.LibSensors", "getInstance").asObject(), plugin);
  plugin->call("startOrientation", {});
  EXPECT_EQ(read(*plugin), glm::quat(0, 0, 1, 0));
  bridge.unregisterClass("com.tarnvelde.libsensors.LibSensors");
}

} // namespace
