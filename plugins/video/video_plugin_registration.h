// Makes the video player plugin reachable through the Java bridge by its Java class name; the
// host calls it once at start, on the main thread. The plugin object is made on the first
// "getInstance" and plays on the given clock: the steady clock in a window, the engine's frame
// time in headless runs, so that scripted playback does not depend on how fast frames run.
#pragma once

#include "plugins/video/playback_clock.h"

void registerVideoPlugin(PlaybackClock::TimeSource time = PlaybackClock::steadySource());
