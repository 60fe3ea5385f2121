// The push component placed in the scene: at start it listens to notifications, logs "velmora
// start", starts the push service with the application key setting and registers the device.
// Each notification is written to the log, one info line each for the message, the info map and
// the flag; the application does nothing else with it. The listener goes with the component, so
// a notification after a scene change never reaches a destroyed one.
// Threading: main thread only.
#pragma once

#include "push/lib_velmora.h"

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

class Push : public qm::Component {
public:
  void start() override;
  void onDestroy() override;

  static void reflect(qm::TypeBuilder<Push>& t);

private:
  void Register();
  void onNotification(const std::optional<std::string>& message, const std::optional<LibVelmora::InfoMap>& info,
                      bool appIsRunning);
};
