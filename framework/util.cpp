/*
 * Decides between tablet and phone by the physical size of the screen. The first question walks
 * from the current activity through its window manager to the display, computes the diagonal and
 * caches the answer in one static record that both public flags read. Reset empties that record,
 * so the next question measures again.
 */
#include "framework/util.h"

#include "platform/java/java_bridge.h"
#include "platform/java/java_exception.h"

#include <cmath>

namespace Frelo {

namespace {

struct Flags {
  bool known = false;
  bool tablet = false;
};

Flags& flags() {
  static Flags f;
  return f;
}

std::shared_ptr<qm::JavaObject> present(const qm::JavaValue& v, const char* what) {
  auto o = v.asObject();
  if (!o) throw qm::JavaException(std::string(what) + " is null");
  return o;
}

bool tablet() {
  Flags& f = flags();
  if (!f.known) {
    f.tablet = Util::IsAndroidTablet();
    // Set only after the measurement returns: an exception leaves it false, so no unmeasured
    // answer is cached.
    f.known = true;
  }
  return f.tablet;
}

} // namespace

bool Util::IS_ANDROID_TABLET() { return tablet(); }

bool Util::IS_ANDROID_PHONE() { return !tablet(); }

void Util::Reset() { flags() = Flags{}; }

// 1200 x 1600 pixels at 320 dpi are 3.75 x 5 inches, a diagonal of 6.25 and so a tablet.
float Util::DiagonalInches(int widthPixels, int heightPixels, float xdpi, float ydpi) {
  float w = static_cast<float>(widthPixels) / xdpi, h = static_cast<float>(heightPixels) / ydpi;
  return std::sqrt(w * w + h * h);
}

bool Util::IsAndroidTablet() {
  qm::JavaBridge& bridge = qm::JavaBridge::global();
  auto activity = present(bridge.getStatic(qm::JavaBridge::kPlayerClass, "currentActivity"), "currentActivity");
  auto windowManager = present(activity->call("getWindowManager", {}), "getWindowManager");
  auto display = present(windowManager->call("getDefaultDisplay", {}), "getDefaultDisplay");
  auto metrics = bridge.newObject("android.util.DisplayMetrics");
  // getMetrics returns its result by filling the object passed to it, so that object is created
  // first and read afterwards.
  display->call("getMetrics", {qm::JavaValue(metrics)});
  float diagonal = DiagonalInches(metrics->getField("widthPixels").asInt(), metrics->getField("heightPixels").asInt(),
                                  metrics->getField("xdpi").asFloat(), metrics->getField("ydpi").asFloat());
  // The Java objects are let go here, as the call returns.
  return diagonal >= kTabletInches;
}

} // namespace Frelo
