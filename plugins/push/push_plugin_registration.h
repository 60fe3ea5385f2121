// Makes the push-service plugin reachable through the Java bridge by its Java class name. The
// plugin module does it when loaded (tests call it directly), on the main thread; `config` is
// asked on the first "getInstance" (when the engine and its settings exist):
// VelmoraBridgePlugin::configFromEngine in a run.
#pragma once

#include "platform/java/java_bridge.h"
#include "plugins/push/tour_bridge_plugin.h"
#include "plugins/push/velmora_bridge_plugin.h"

#include <functional>

void registerPushPlugin(std::function<VelmoraBridgePlugin::Config()> config,
                        qm::JavaBridge& bridge = qm::JavaBridge::global());

// The guided-tour plugin, from the same module: TourBridgePlugin::configFromEngine in a run.
void registerTourPlugin(std::function<TourBridgePlugin::Config()> config,
                        qm::JavaBridge& bridge = qm::JavaBridge::global());
