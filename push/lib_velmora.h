// The bridge to the push-service plugin ("com.velmora.libvelmora.VelmoraBridge"). Static
// operations call the plugin's methods by name; the plugin's callback messages go to the scene
// object "_LibVelmora", made by start/startWithServer on first use, whose component raises the
// static events. The holder sits directly under the scene root, which later scene loads only add
// to, so it keeps receiving for the whole run. The plugin object comes from "getInstance" once
// and is kept (a new engine, as in tests, fetches it afresh with its holder).
// Threading: main thread only; the engine delivers the plugin's messages there.
#pragma once

#include "push/push_payload.h"

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/scene/type_registry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qm {
class JavaObject;
}

class LibVelmora : public qm::Component {
public:
  static constexpr const char* kPluginClass = "com.velmora.libvelmora.VelmoraBridge";
  static constexpr const char* kObjectName = "_LibVelmora";

  using InfoMap = PushInfoMap;

  static qm::Event<const std::string&> onRegister;     // the device token
  static qm::Event<const std::string&> onFailRegister; // the error text
  // Message (or nothing), info map (or nothing), whether the application was running.
  static qm::Event<const std::optional<std::string>&, const std::optional<InfoMap>&, bool> onRemoteNotification;
  // UUID, major, minor (-1 when the plugin gave none).
  static qm::Event<const std::string&, int32_t, int32_t> onEnterBeaconRegion;
  static qm::Event<const std::string&, int32_t, int32_t> onLeaveBeaconRegion;

  static void start(const std::string& appkey);
  static void startWithServer(const std::string& server, const std::string& appkey);
  static void registerDevice();
  static void unregisterDevice();
  static void setDeviceData();
  static void setDeviceData(const std::map<std::string, nlohmann::json>& data);
  // No notification tray or badge on this platform: both do nothing.
  static void clearNotifications() {}
  static void setBadge(int32_t) {}
  static bool IsInstantiated();

  static void reflect(qm::TypeBuilder<LibVelmora>& t);

private:
  static LibVelmora& instance();
  static std::shared_ptr<qm::JavaObject> plugin();

  void _onRegisterDevice(std::string deviceToken);
  void _onFailToRegisterDevice(std::string error);
  void _onReceiveRemoteNotification(std::string info);
  void _onEnterBeaconRegion(std::string info);
  void _onLeaveBeaconRegion(std::string info);

  static std::shared_ptr<qm::JavaObject> _InstancePlugin;
  static qm::WeakRef<LibVelmora> _Instance;
};
