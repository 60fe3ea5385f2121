#include "plugins/push/push_plugin_registration.h"

#include "platform/java/java_bridge.h"

void registerPushPlugin(std::function<VelmoraBridgePlugin::Config()> config) {
  qm::JavaBridge::global().registerSingleton(VelmoraBridgePlugin::kClassName, [config = std::move(config)] {
    return std::make_shared<VelmoraBridgePlugin>(config());
  });
}
