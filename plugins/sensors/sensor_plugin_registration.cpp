#include "plugins/sensors/sensor_plugin_registration.h"

#include "platform/java/java_bridge.h"

void registerSensorPlugin(OrientationSensorPlugin::Source readOrientation) {
  qm::JavaBridge::global().registerSingleton(OrientationSensorPlugin::kClassName, [readOrientation] {
    return std::make_shared<OrientationSensorPlugin>(readOrientation);
  });
}
