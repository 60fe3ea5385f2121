// The host's stand-in for what a phone's Java side reports about its screen: the engine's player
// class with its "currentActivity", the activity's window manager, its default display, and
// "android.util.DisplayMetrics" filled by the display's getMetrics. The window reports its real
// size and DPI; headless runs report the settings DisplayWidthPixels, DisplayHeightPixels,
// DisplayXdpi and DisplayYdpi, by default a phone (1080 × 1920 at 480 dpi). Main thread only.
#pragma once

#include <functional>

namespace qm {
class Settings;
}

struct DisplayMetricsValues {
  int widthPixels = 1080;
  int heightPixels = 1920;
  float xdpi = 480;
  float ydpi = 480;
};

class DisplayStandIn {
public:
  using Source = std::function<DisplayMetricsValues()>;

  // Registers the classes with the global Java bridge; `source` is asked at every getMetrics.
  static void install(Source source);
  static DisplayMetricsValues fromSettings(const qm::Settings& settings);
};
