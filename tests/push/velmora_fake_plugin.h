// A stand-in for the push-service plugin: records every call in order as "Method(arg, ...)" and
// whether "velmora start" was already in the log when the call came. Registered under the
// plugin's Java class for as long as the test wants.
#pragma once

#include "push/lib_velmora.h"

#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/java/java_object.h"

#include <memory>
#include <string>
#include <vector>

class FakeVelmoraPlugin : public qm::JavaObject {
public:
  std::vector<std::string> calls;
  bool startLoggedBeforeFirstCall = false;

  explicit FakeVelmoraPlugin(const qm::CapturingLogSink& log) : qm::JavaObject(LibVelmora::kPluginClass), log_(log) {
    for (const char* m :
         {"Start", "StartWithServer", "RegisterDevice", "UnregisterDevice", "SetDefaultDeviceData", "SetDeviceData"})
      method(m, [this, m](const qm::JavaArgs& a) {
        if (calls.empty()) startLoggedBeforeFirstCall = log_.contains("velmora start");
        std::string line = std::string(m) + "(";
        for (size_t i = 0; i < a.size(); ++i) line += (i ? ", " : "") + a[i].asString(); // every argument is a text
        calls.push_back(line + ")");
        return qm::JavaValue();
      });
  }

  static std::shared_ptr<FakeVelmoraPlugin> install(const qm::CapturingLogSink& log) {
    auto plugin = std::make_shared<FakeVelmoraPlugin>(log);
    qm::JavaBridge::global().registerSingleton(LibVelmora::kPluginClass, [plugin] { return plugin; });
    return plugin;
  }

private:
  const qm::CapturingLogSink& log_;
};
