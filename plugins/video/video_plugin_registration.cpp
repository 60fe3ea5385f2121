#include "plugins/video/video_plugin_registration.h"

#include "plugins/video/video_plugin.h"

#include "platform/java/java_bridge.h"

void registerVideoPlugin(PlaybackClock::TimeSource time) {
  qm::JavaBridge::global().registerSingleton(VideoPlugin::kClassName,
                                             [time = std::move(time)] { return std::make_shared<VideoPlugin>(time); });
}
