// Makes the video player plugin reachable through the Java bridge by its Java class name; the
// plugin module does it when loaded (tests call it directly), on the main thread. The plugin
// object is made on the first "getInstance" and plays on the given clock.
#pragma once

#include "platform/java/java_bridge.h"
#include "plugins/video/playback_clock.h"

void registerVideoPlugin(PlaybackClock::TimeSource time = PlaybackClock::steadySource(),
                         qm::JavaBridge& bridge = qm::JavaBridge::global());
