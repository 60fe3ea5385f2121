/*
 * The constructor registers the Java methods as lambdas that first check they got no arguments.
 * They share started_ and reading_ under mutex_, and the getters all go through component(), which
 * refreshes reading_ only for index 0.
 */
#include "plugins/sensors/orientation_sensor_plugin.h"

OrientationSensorPlugin::OrientationSensorPlugin(Source source)
    : qm::JavaObject(kClassName), source_(std::move(source)) {
  method("startOrientation", [this](const qm::JavaArgs& args) {
    expectArgs("startOrientation", args, 0);
    std::lock_guard lock(mutex_);
    started_ = true;
    return qm::JavaValue();
  });
  method("stopOrientation", [this](const qm::JavaArgs& args) {
    expectArgs("stopOrientation", args, 0);
    std::lock_guard lock(mutex_);
    started_ = false;
    return qm::JavaValue();
  });
  const char* names[4] = {"getOrientationX", "getOrientationY", "getOrientationZ", "getOrientationW"};
  for (int i = 0; i < 4; ++i) {
    // i and name are captured by value, since the loop variable and the array are gone when the
    // method is called.
    method(names[i], [this, i, name = names[i]](const qm::JavaArgs& args) {
      expectArgs(name, args, 0);
      return qm::JavaValue(component(i, i == 0));
    });
  }
}

float OrientationSensorPlugin::component(int index, bool fresh) {
  std::lock_guard lock(mutex_);
  // The source runs with mutex_ held, so it must not call back into this object.
  if (fresh && started_ && source_) reading_ = source_();
  switch (index) {
  case 0: return reading_.x;
  case 1: return reading_.y;
  case 2: return reading_.z;
  default: return reading_.w;
  }
}
