// The video player plugin's module entry point: the host loads the module the first time the
// application asks for the plugin's class.
#include "platform/core/engine.h"
#include "platform/java/plugin_modules.h"
#include "plugins/video/video_plugin_registration.h"

extern "C" __attribute__((visibility("default"))) void quillmere_plugin_on_load(qm::JavaBridge& bridge) {
  // Headless runs play on the engine's frame time, so that scripted playback does not depend on
  // how fast frames run; a window plays on the steady clock. Players read the clock on the main
  // thread only, so the engine's time is safe to read here.
  registerVideoPlugin(
      [steady = PlaybackClock::steadySource()] {
        if (qm::Engine::exists() && qm::Engine::current().application.headless)
          return qm::Engine::current().time.unscaledTime();
        return steady();
      },
      bridge);
}
