// The push service plugin's module entry points: the plugin (and the guided tour's), which the host loads the first time
// the application asks for its class, and the sender's command line (`quillmere push`).
#include "host/push_command.h"
#include "platform/java/plugin_modules.h"
#include "plugins/push/push_plugin_registration.h"

extern "C" __attribute__((visibility("default"))) void quillmere_plugin_on_load(qm::JavaBridge& bridge) {
  // The plugin reads the engine's settings and storage when the bridge first asks for it.
  registerPushPlugin(&VelmoraBridgePlugin::configFromEngine, bridge);
  registerTourPlugin(&TourBridgePlugin::configFromEngine, bridge);
}

extern "C" __attribute__((visibility("default"))) int quillmere_push_command(const std::vector<std::string>& args) {
  return runPushCommand(args);
}
