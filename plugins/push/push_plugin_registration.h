// Makes the push-service plugin reachable through the Java bridge by its Java class name. The
// host calls it once at start, on the main thread; `config` is asked on the first "getInstance"
// (when the engine and its settings exist): VelmoraBridgePlugin::configFromEngine in a run.
#pragma once

#include "plugins/push/velmora_bridge_plugin.h"

#include <functional>

void registerPushPlugin(std::function<VelmoraBridgePlugin::Config()> config);
