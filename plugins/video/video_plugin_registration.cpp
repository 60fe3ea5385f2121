#include "plugins/video/video_plugin_registration.h"

#include "plugins/video/video_plugin.h"

#include "platform/java/java_bridge.h"

void registerVideoPlugin() {
  qm::JavaBridge::global().registerSingleton(VideoPlugin::kClassName, [] { return std::make_shared<VideoPlugin>(); });
}
