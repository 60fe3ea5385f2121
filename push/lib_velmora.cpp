/*
 * Forwards push calls to a Java plugin object and turns the messages that come back into events.
 * Calls go out through plugin(), which fetches the Java object on first use; answers arrive at a
 * component on a scene object, through the handler names listed in reflect(). start() and
 * startWithServer() make sure that component exists before they call out.
 */
#include "push/lib_velmora.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"

std::shared_ptr<qm::JavaObject> LibVelmora::_InstancePlugin;
// Weak, because the scene object owns the component; when it is gone, instance() sets up another.
qm::WeakRef<LibVelmora> LibVelmora::_Instance;
qm::Event<const std::string&> LibVelmora::onRegister;
qm::Event<const std::string&> LibVelmora::onFailRegister;
qm::Event<const std::optional<std::string>&, const std::optional<LibVelmora::InfoMap>&, bool>
    LibVelmora::onRemoteNotification;
qm::Event<const std::string&, int32_t, int32_t> LibVelmora::onEnterBeaconRegion;
qm::Event<const std::string&, int32_t, int32_t> LibVelmora::onLeaveBeaconRegion;

// Tries the remembered component first, then one already on the named child of the root, and only
// then adds a new one, so repeated calls do not pile up components.
LibVelmora& LibVelmora::instance() {
  if (LibVelmora* lib = _Instance.get()) return *lib;
  // No holder in this engine's life: the plugin object is obtained afresh as well.
  _InstancePlugin.reset();
  qm::Engine& engine = qm::engine();
  qm::SceneObject* holder = engine.root().child(kObjectName);
  if (!holder) holder = &engine.createObject(kObjectName);
  LibVelmora* lib = holder->getComponent<LibVelmora>();
  if (!lib) lib = &holder->addComponent<LibVelmora>();
  _Instance = qm::WeakRef<LibVelmora>(lib);
  return *lib;
}

bool LibVelmora::IsInstantiated() { return _Instance.get() != nullptr; }

// The Java object is cached until instance() finds its component gone and resets it.
std::shared_ptr<qm::JavaObject> LibVelmora::plugin() {
  if (!_InstancePlugin) _InstancePlugin = qm::JavaBridge::global().callStatic(kPluginClass, "getInstance").asObject();
  return _InstancePlugin;
}

void LibVelmora::start(const std::string& appkey) {
  // Comes before plugin(), since it may drop the cached Java object.
  instance();
  plugin()->call("Start", {qm::JavaValue(appkey)});
}

void LibVelmora::startWithServer(const std::string& server, const std::string& appkey) {
  instance();
  plugin()->call("StartWithServer", {qm::JavaValue(server), qm::JavaValue(appkey)});
}

void LibVelmora::registerDevice() { plugin()->call("RegisterDevice", {}); }

void LibVelmora::unregisterDevice() { plugin()->call("UnregisterDevice", {}); }

// Not the same as passing an empty map: this calls a different Java method, while an empty map
// sends "{}" to "SetDeviceData".
void LibVelmora::setDeviceData() { plugin()->call("SetDefaultDeviceData", {}); }

void LibVelmora::setDeviceData(const std::map<std::string, nlohmann::json>& data) {
  // An empty map is still an object: "{}", never "null".
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : data) object[key] = value;
  plugin()->call("SetDeviceData", {qm::JavaValue(object.dump())});
}

void LibVelmora::_onRegisterDevice(std::string deviceToken) { onRegister(deviceToken); }

void LibVelmora::_onFailToRegisterDevice(std::string error) { onFailRegister(error); }

// The text is logged even when nobody listens. Parsing happens only for a listener, and a payload
// that gives no notification raises no event.
void LibVelmora::_onReceiveRemoteNotification(std::string info) {
  qm::Log::info(info);
  if (onRemoteNotification.empty()) return;
  auto notification = PushPayload::notification(info);
  if (!notification) return;
  onRemoteNotification(notification->message, notification->info, notification->appIsRunning);
}

// A payload that does not parse as a beacon region is dropped without an event, here and on
// leaving.
void LibVelmora::_onEnterBeaconRegion(std::string info) {
  if (onEnterBeaconRegion.empty()) return;
  if (auto region = PushPayload::beacon(info)) onEnterBeaconRegion(region->uuid, region->major, region->minor);
}

void LibVelmora::_onLeaveBeaconRegion(std::string info) {
  if (onLeaveBeaconRegion.empty()) return;
  if (auto region = PushPayload::beacon(info)) onLeaveBeaconRegion(region->uuid, region->major, region->minor);
}

// Messages find their handlers by these strings, so they must stay as the Java side sends them
// even if a method is renamed.
void LibVelmora::reflect(qm::TypeBuilder<LibVelmora>& t) {
  t.op("_onRegisterDevice", &LibVelmora::_onRegisterDevice)
      .op("_onFailToRegisterDevice", &LibVelmora::_onFailToRegisterDevice)
      .op("_onReceiveRemoteNotification", &LibVelmora::_onReceiveRemoteNotification)
      .op("_onEnterBeaconRegion", &LibVelmora::_onEnterBeaconRegion)
      .op("_onLeaveBeaconRegion", &LibVelmora::_onLeaveBeaconRegion);
}
