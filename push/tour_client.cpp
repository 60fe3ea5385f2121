/*
 * Passes tour calls on to a Java plugin object and turns the plugin's string callbacks into static
 * events. join() makes sure that the receiving component exists before it calls the plugin, while
 * leave() and sendDirection() do nothing as long as there is no such component. The component
 * reference and the plugin object are shared static state, renewed together by instance().
 */
#include "push/tour_client.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"

#include <nlohmann/json.hpp>

#include <cmath>

std::shared_ptr<qm::JavaObject> TourClient::_InstancePlugin;
qm::WeakRef<TourClient> TourClient::_Instance;
qm::Event<const std::string&> TourClient::onJoined;
qm::Event<const std::string&> TourClient::onJoinFailed;
qm::Event<const TourCommand&> TourClient::onCommand;

TourClient& TourClient::instance() {
  if (TourClient* client = _Instance.get()) return *client;
  // The weak reference is empty on first use and once the component is gone. The plugin object
  // cached beside it is dropped as well, so plugin() fetches a new one.
  _InstancePlugin.reset();
  qm::Engine& engine = qm::engine();
  qm::SceneObject* holder = engine.root().child(kObjectName);
  if (!holder) holder = &engine.createObject(kObjectName);
  TourClient* client = holder->getComponent<TourClient>();
  if (!client) client = &holder->addComponent<TourClient>();
  _Instance = qm::WeakRef<TourClient>(client);
  return *client;
}

std::shared_ptr<qm::JavaObject> TourClient::plugin() {
  if (!_InstancePlugin) _InstancePlugin = qm::JavaBridge::global().callStatic(kPluginClass, "getInstance").asObject();
  return _InstancePlugin;
}

void TourClient::join(const std::string& appKey, const std::string& code, const std::string& name) {
  instance();
  plugin()->call("Join", {qm::JavaValue(appKey), qm::JavaValue(code), qm::JavaValue(name)});
}

void TourClient::leave() {
  if (!_Instance.get()) return; // never joined in this engine's life
  plugin()->call("Leave", {});
}

void TourClient::sendDirection(const TourPoint& direction) {
  if (!_Instance.get()) return;
  // Rounds to tenths of a degree: a yaw of 12.34 becomes round(123.4) / 10 = 12.3.
  nlohmann::json d = {{"yaw", std::round(direction.yaw * 10) / 10}, {"pitch", std::round(direction.pitch * 10) / 10}};
  plugin()->call("SendDirection", {qm::JavaValue(d.dump())});
}

void TourClient::_onJoined(std::string code) { onJoined(code); }

void TourClient::_onJoinFailed(std::string why) { onJoinFailed(why); }

void TourClient::_onCommand(std::string payload) {
  auto command = TourCommand::parse(payload);
  if (!command) {
    // Logs the size only, so the received text stays out of the log.
    qm::Log::warning("tour: a command that is not one was dropped (" + std::to_string(payload.size()) + " bytes)");
    return;
  }
  onCommand(*command);
}

void TourClient::reflect(qm::TypeBuilder<TourClient>& t) {
  t.op("_onJoined", &TourClient::_onJoined)
      .op("_onJoinFailed", &TourClient::_onJoinFailed)
      .op("_onCommand", &TourClient::_onCommand);
}
