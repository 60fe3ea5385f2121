/*
 * Registers a factory that holds its own copy of the orientation source for building the plugin.
 */
#include "plugins/sensors/sensor_plugin_registration.h"

void registerSensorPlugin(OrientationSensorPlugin::Source readOrientation, qm::JavaBridge& bridge) {
  bridge.registerSingleton(OrientationSensorPlugin::kClassName,
                           [readOrientation] { return std::make_shared<OrientationSensorPlugin>(readOrientation); });
}
