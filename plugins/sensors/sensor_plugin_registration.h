// Makes the orientation sensor plugin reachable through the Java bridge by its Java class name.
// The plugin module does it when loaded, with the host's device orientation
// (DeviceOrientation::current); tests call it with their own. Main thread; the plugin object is
// made on the first "getInstance".
#pragma once

#include "platform/java/java_bridge.h"
#include "plugins/sensors/orientation_sensor_plugin.h"

void registerSensorPlugin(OrientationSensorPlugin::Source readOrientation,
                          qm::JavaBridge& bridge = qm::JavaBridge::global());
