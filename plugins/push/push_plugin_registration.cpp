/*
 * Gives the bridge one factory per plugin class; the configuration function moves into that
 * factory and runs when it is called, so a plugin is built from the settings of that moment.
 */
#include "plugins/push/push_plugin_registration.h"

void registerPushPlugin(std::function<VelmoraBridgePlugin::Config()> config, qm::JavaBridge& bridge) {
  bridge.registerSingleton(VelmoraBridgePlugin::kClassName,
                           [config = std::move(config)] { return std::make_shared<VelmoraBridgePlugin>(config()); });
}

void registerTourPlugin(std::function<TourBridgePlugin::Config()> config, qm::JavaBridge& bridge) {
  bridge.registerSingleton(TourBridgePlugin::kClassName,
                           [config = std::move(config)] { return std::make_shared<TourBridgePlugin>(config()); });
}
