// The host's stand-in for the phone's display metrics, read by the framework's tablet rule.
#include "framework/util.h"
#include "host/display_stand_in.h"
#include "platform/core/settings.h"
#include "platform/java/java_bridge.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

class DisplayStandInTest : public ::testing::Test {
protected:
  // The flags and the registered classes outlive a test, so both are cleared here for the next
  // one.
  ~DisplayStandInTest() override {
    Frelo::Util::Reset();
    qm::JavaBridge::global().unregisterClass(qm::JavaBridge::kPlayerClass);
    qm::JavaBridge::global().unregisterClass("android.util.DisplayMetrics");
  }
  qmtest::TempDir dir;
};

TEST_F(DisplayStandInTest, HeadlessRunsArePhonesUnlessTheSettingsSayOtherwise) {
  qm::Settings settings(dir / "settings.json");
  // The callback reads the settings at each question, so the overrides below change the answer
  // without a second install.
  DisplayStandIn::install([&settings] { return DisplayStandIn::fromSettings(settings); });
  EXPECT_FALSE(Frelo::Util::IsAndroidTablet()) << "1080 x 1920 at 480 dpi";
  settings.setOverride("DisplayWidthPixels", "1536");
  settings.setOverride("DisplayHeightPixels", "2048");
  settings.setOverride("DisplayXdpi", "320");
  settings.setOverride("DisplayYdpi", "320");
  // 1536 and 2048 at 320 dpi are 4.8 and 6.4 inches, a diagonal of 8 and so past the limit of six.
  EXPECT_TRUE(Frelo::Util::IsAndroidTablet());
  settings.setOverride("DisplayXdpi", "lots");
  EXPECT_EQ(DisplayStandIn::fromSettings(settings).xdpi, 480.0f) << "a bad number keeps the default";
}

TEST_F(DisplayStandInTest, TheWindowReportsItsOwnSize) {
  // At 96 dpi this window measures 20 by 11.25 inches, about 23 across, hence a tablet.
  DisplayStandIn::install([] { return DisplayMetricsValues{1920, 1080, 96, 96}; });
  EXPECT_TRUE(Frelo::Util::IS_TABLET());
}

} // namespace
