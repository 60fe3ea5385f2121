/*
 * Gives the bridge a factory that holds the time source and copies it into the plugin.
 */
#include "plugins/video/video_plugin_registration.h"

#include "plugins/video/video_plugin.h"

void registerVideoPlugin(PlaybackClock::TimeSource time, qm::JavaBridge& bridge) {
  bridge.registerSingleton(VideoPlugin::kClassName,
                           [time = std::move(time)] { return std::make_shared<VideoPlugin>(time); });
}
