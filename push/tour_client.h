// The bridge to the guided-tour plugin ("com.velmora.libvelmora.TourBridge"): static operations
// call the plugin's methods; its callback messages reach the scene object "_TourClient" (made on
// first use directly under the scene root, as the push service's holder), whose component raises
// the static events. The plugin object is fetched once per engine.
// Threading: main thread only; the engine delivers the plugin's messages there, so the events
// run on the main thread and may touch the scene.
#pragma once

#include "push/tour_command.h"

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/scene/type_registry.h"

#include <memory>
#include <string>

namespace qm {
class JavaObject;
}

class TourClient : public qm::Component {
public:
  static constexpr const char* kPluginClass = "com.velmora.libvelmora.TourBridge";
  static constexpr const char* kObjectName = "_TourClient";

  static qm::Event<const std::string&> onJoined;     // the class code, normalised
  static qm::Event<const std::string&> onJoinFailed; // why
  static qm::Event<const TourCommand&> onCommand;

  // `name` is the short device name the teacher sees.
  static void join(const std::string& appKey, const std::string& code, const std::string& name);
  static void leave();
  // Where the device looks in the current picture (the caller paces it: DirectionThrottle).
  static void sendDirection(const TourPoint& direction);

  static void reflect(qm::TypeBuilder<TourClient>& t);

private:
  static TourClient& instance();
  static std::shared_ptr<qm::JavaObject> plugin();

  void _onJoined(std::string code);
  void _onJoinFailed(std::string why);
  void _onCommand(std::string payload);

  static std::shared_ptr<qm::JavaObject> _InstancePlugin;
  static qm::WeakRef<TourClient> _Instance;
};
