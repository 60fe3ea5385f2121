// Platform flags of the framework: the build's platform (always Android here) and whether the
// device is a tablet (a screen diagonal of 6 inches or more) or a phone, found once, on first
// use, from the display metrics the Java bridge reports. A failed Java call is not handled here:
// it reaches the caller and the flags are tried again on the next use. Main thread only.
#pragma once

namespace Frelo {

class Util {
public:
  static constexpr bool IS_IOS = false;
  static constexpr bool IS_IPAD = false;
  static constexpr bool IS_IPHONE = false;
  static constexpr bool IS_IPOD = false;
  static constexpr bool IS_ANDROID = true;

  static bool IS_ANDROID_TABLET();
  static bool IS_ANDROID_PHONE();
  static bool IS_TABLET() { return IS_ANDROID_TABLET(); }
  static bool IS_PHONE() { return IS_ANDROID_PHONE(); }

  // Asks the bridge for the current activity's display metrics (no caching).
  static bool IsAndroidTablet();
  // The screen diagonal in inches, in single precision.
  static float DiagonalInches(int widthPixels, int heightPixels, float xdpi, float ydpi);
  static constexpr float kTabletInches = 6.0f;

  // Forgets the computed flags (tests, a new display).
  static void Reset();
};

} // namespace Frelo
