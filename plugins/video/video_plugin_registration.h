// Makes the video player plugin reachable through the Java bridge by its Java class name; the
// host calls it once at start, on the main thread. The plugin object is made on the first
// "getInstance" and plays on the steady clock.
#pragma once

void registerVideoPlugin();
