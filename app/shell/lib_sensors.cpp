/*
 * Passes orientation calls on to the Java plugin and turns its four numbers into a quaternion or
 * Euler angles. The plugin object and the component are cached separately, so InstancePlugin()
 * works without the component existing.
 */
#include "app/shell/lib_sensors.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/java/java_bridge.h"

std::shared_ptr<qm::JavaObject> LibSensors::_InstancePlugin;
qm::WeakRef<LibSensors> LibSensors::_Instance;

std::shared_ptr<qm::JavaObject> LibSensors::InstancePlugin() {
  if (!_InstancePlugin) _InstancePlugin = qm::JavaBridge::global().callStatic(kPluginClass, "getInstance").asObject();
  return _InstancePlugin;
}

// Looks for a live instance, then for an existing holder and component, and creates only what is
// lacking. Once the engine that owned the component is gone the weak reference is empty, and the
// next call makes a new one under the current engine.
LibSensors* LibSensors::Instance() {
  if (LibSensors* instance = _Instance.get()) return instance;
  auto& engine = qm::engine();
  qm::SceneObject* holder = engine.root().child("_LibSensors");
  if (!holder) holder = &engine.createObject("_LibSensors");
  LibSensors* instance = holder->getComponent<LibSensors>();
  if (!instance) instance = &holder->addComponent<LibSensors>();
  _Instance = qm::WeakRef<LibSensors>(instance);
  return instance;
}

bool LibSensors::IsInstantiated() { return _Instance.get() != nullptr; }

void LibSensors::startOrientation() { InstancePlugin()->call("startOrientation", {}); }

void LibSensors::stopOrientation() { InstancePlugin()->call("stopOrientation", {}); }

glm::quat LibSensors::orientationQuaternion() const {
  auto plugin = InstancePlugin();
  const float x = plugin->call("getOrientationX", {}).asFloat();
  const float y = plugin->call("getOrientationY", {}).asFloat();
  const float z = plugin->call("getOrientationZ", {}).asFloat();
  const float w = plugin->call("getOrientationW", {}).asFloat();
  // The glm constructor takes w first, although the plugin is read in x, y, z, w order.
  return glm::quat(w, x, y, z);
}

glm::vec3 LibSensors::orientationEuler() const { return qm::quatToEuler(orientationQuaternion()); }

void LibSensors::reflect(qm::TypeBuilder<LibSensors>& t) {
  t.op("startOrientation", &LibSensors::startOrientation).op("stopOrientation", &LibSensors::stopOrientation);
}
