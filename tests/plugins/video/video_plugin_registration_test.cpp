/*
 * Registers the video plugin on the global bridge and checks what a caller finds under its Java
 * class name: one shared object, the expected method names, and results of the right kind for a
 * player that has loaded nothing.
 */
#include "plugins/video/video_plugin_registration.h"

#include "plugins/video/video_plugin.h"

#include "platform/java/java_bridge.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoPluginRegistration, AnswersEveryMethodTheBridgeCalls) {
  registerVideoPlugin();
  auto& bridge = qm::JavaBridge::global();
  auto plugin = bridge.instance("com.tarnvelde.libvideo.LibVideo");
  // Two lookups must give the same object, or an id created through one would mean nothing to the
  // other.
  EXPECT_EQ(plugin, bridge.instance("com.tarnvelde.libvideo.LibVideo"));
  EXPECT_EQ(plugin->className(), "com.tarnvelde.libvideo.LibVideo");
  for (const char* m : {"CreateVideo", "Load", "Unload", "Setup", "Play", "Pause", "Stop", "IsPlaying", "GetWidth",
                        "GetHeight", "UpdateTexture", "GetTotalTime", "Seek", "GetCurrentTime", "SetVolume",
                        "GetVolume", "Mute", "SetVelocity", "GetVelocity"})
    EXPECT_TRUE(plugin->hasMethod(m)) << m;
  // Results come in the kinds the bridge reads.
  int32_t id = plugin->call("CreateVideo", {}).asInt();
  // Ids are positive. A new player is not playing, has texture name 0, and starts with speed and
  // volume 1.
  EXPECT_GT(id, 0);
  EXPECT_FALSE(plugin->call("IsPlaying", {qm::JavaValue(id)}).asBool());
  EXPECT_EQ(plugin->call("UpdateTexture", {qm::JavaValue(id)}).asInt(), 0);
  EXPECT_FLOAT_EQ(plugin->call("GetVelocity", {qm::JavaValue(id)}).asFloat(), 1.0f);
  EXPECT_FLOAT_EQ(plugin->call("GetVolume", {qm::JavaValue(id)}).asFloat(), 1.0f);
  plugin->call("Unload", {qm::JavaValue(id)});
  // The bridge is global, so the registration must not stay behind for other tests.
  bridge.clear();
}

} // namespace
