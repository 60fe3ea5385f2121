// Makes the orientation sensor plugin reachable through the Java bridge by its Java class name.
// The host calls it once at start, on the main thread, with its device orientation
// (DeviceOrientation::current); the plugin object is made on the first "getInstance".
#pragma once

#include "plugins/sensors/orientation_sensor_plugin.h"

void registerSensorPlugin(OrientationSensorPlugin::Source readOrientation);
