// The orientation sensor plugin's module entry point. On the desktop the device's sensor is the
// host's stand-in, which the window turns and scripts set.
#include "host/device_orientation.h"
#include "platform/java/plugin_modules.h"
#include "plugins/sensors/sensor_plugin_registration.h"

extern "C" __attribute__((visibility("default"))) void quillmere_plugin_on_load(qm::JavaBridge& bridge) {
  registerSensorPlugin(&DeviceOrientation::current, bridge);
}
