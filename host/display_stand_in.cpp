/*
 * Builds the chain of Java objects that a caller walks to learn the screen's size: the player
 * class's current activity, its window manager, the default display, and getMetrics on a
 * DisplayMetrics the caller has constructed. Each object is held by the method of the one before
 * it, so the static field at the head keeps the chain together. No numbers are stored here:
 * getMetrics asks the source, and fromSettings makes such numbers out of settings text.
 */
#include "host/display_stand_in.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/java/java_bridge.h"
#include "platform/java/java_exception.h"

#include <cstdlib>
#include <memory>

namespace {

// A Java object whose methods the stand-in lists from outside.
class StandInObject : public qm::JavaObject {
public:
  using JavaObject::JavaObject;
  using JavaObject::method;
};

// Empty text gives the fallback silently; text that is not wholly a positive number gives it with
// a warning.
float settingNumber(const qm::Settings& settings, const char* key, float fallback) {
  std::string text = settings.getString(key);
  if (text.empty()) return fallback;
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  // strtof stops at the first character it cannot use, so "480dpi" leaves end on the 'd' and is
  // refused. Written as !(v > 0), the test refuses NaN as well as zero and negatives.
  if (*end || !(v > 0)) {
    qm::Log::warning(std::string("Setting ") + key + " is not a positive number: " + text);
    return fallback;
  }
  return v;
}

} // namespace

DisplayMetricsValues DisplayStandIn::fromSettings(const qm::Settings& settings) {
  DisplayMetricsValues d;
  // The pixel counts pass through float, which holds 1080 and 1920 exactly; the cast drops a
  // fraction, so "1080.9" gives 1080.
  d.widthPixels = static_cast<int>(settingNumber(settings, "DisplayWidthPixels", static_cast<float>(d.widthPixels)));
  d.heightPixels = static_cast<int>(settingNumber(settings, "DisplayHeightPixels", static_cast<float>(d.heightPixels)));
  d.xdpi = settingNumber(settings, "DisplayXdpi", d.xdpi);
  d.ydpi = settingNumber(settings, "DisplayYdpi", d.ydpi);
  return d;
}

void DisplayStandIn::install(Source source) {
  auto display = std::make_shared<StandInObject>("android.view.Display");
  display->method("getMetrics", [source](const qm::JavaArgs& args) {
    if (args.size() != 1 || !args[0].asObject())
      throw qm::JavaException("android.view.Display.getMetrics takes a DisplayMetrics");
    // The caller's own object is filled in place, and the call returns an empty value.
    auto metrics = args[0].asObject();
    DisplayMetricsValues d = source();
    metrics->setField("widthPixels", qm::JavaValue(static_cast<int32_t>(d.widthPixels)));
    metrics->setField("heightPixels", qm::JavaValue(static_cast<int32_t>(d.heightPixels)));
    metrics->setField("xdpi", qm::JavaValue(d.xdpi));
    metrics->setField("ydpi", qm::JavaValue(d.ydpi));
    return qm::JavaValue();
  });
  auto windowManager = std::make_shared<StandInObject>("android.view.WindowManager");
  windowManager->method("getDefaultDisplay", [display](const qm::JavaArgs&) {
    return qm::JavaValue(std::shared_ptr<qm::JavaObject>(display));
  });
  auto activity = std::make_shared<StandInObject>("android.app.Activity");
  activity->method("getWindowManager", [windowManager](const qm::JavaArgs&) {
    return qm::JavaValue(std::shared_ptr<qm::JavaObject>(windowManager));
  });

  qm::JavaBridge& bridge = qm::JavaBridge::global();
  qm::JavaClass player{qm::JavaBridge::kPlayerClass, {}, {}};
  player.staticFields["currentActivity"] = qm::JavaValue(std::shared_ptr<qm::JavaObject>(activity));
  bridge.registerClass(std::move(player));
  qm::JavaClass metrics{"android.util.DisplayMetrics", {}, {}};
  metrics.construct = [](const qm::JavaArgs&) {
    auto m = std::make_shared<qm::JavaObject>("android.util.DisplayMetrics");
    // A new object has its four fields at zero, whole numbers for the pixels and floats for the
    // densities, the same types getMetrics later writes.
    for (const char* f : {"widthPixels", "heightPixels"}) m->setField(f, qm::JavaValue(int32_t{0}));
    for (const char* f : {"xdpi", "ydpi"}) m->setField(f, qm::JavaValue(0.0f));
    return m;
  };
  bridge.registerClass(std::move(metrics));
}
