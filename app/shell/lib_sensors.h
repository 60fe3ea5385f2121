// The bridge to the orientation sensor plugin ("com.tarnvelde.libsensors.LibSensors"): one
// component on its own scene object "_LibSensors", made on first use and kept for the run, and
// the plugin object, obtained once through "getInstance" and kept. Each read of the orientation
// makes the plugin's four getOrientation calls through that kept object. The holder sits
// directly under the scene root, which later scene loads only add to, so it lives for the run
// without a mark of its own; the component has no steps.
// Threading: main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace qm {
class JavaObject;
}

class LibSensors : public qm::Component {
public:
  static constexpr const char* kPluginClass = "com.tarnvelde.libsensors.LibSensors";

  // The plugin object, from "getInstance" on first use.
  static std::shared_ptr<qm::JavaObject> InstancePlugin();
  // The one bridge component, on "_LibSensors" (created on first use).
  static LibSensors* Instance();
  static bool IsInstantiated();

  void startOrientation();
  void stopOrientation();
  // (X, Y, Z, W) as the plugin reports them, with no change of axes.
  glm::quat orientationQuaternion() const;
  // That quaternion's Euler angles in degrees, each in [0, 360).
  glm::vec3 orientationEuler() const;

  static void reflect(qm::TypeBuilder<LibSensors>& t);

private:
  static std::shared_ptr<qm::JavaObject> _InstancePlugin;
  // Weak, so a destroyed engine (tests make one each) leaves no dangling instance behind.
  static qm::WeakRef<LibSensors> _Instance;
};
