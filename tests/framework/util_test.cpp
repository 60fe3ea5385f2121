/*
 * Checks how a screen's size in inches decides between tablet and phone, with made-up screens
 * served through the Java bridge. A test calls screen() to register the Java side, then asks Util
 * or adds a text component that depends on the answer. Util's remembered flags and the bridge's
 * classes are shared by the whole process, so the fixture clears both around each test.
 */
#include "framework/frelo_device_text.h"
#include "framework/util.h"
#include "framework_fixture.h"
#include "platform/java/java_bridge.h"
#include "platform/java/java_exception.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

using Frelo::Util;

namespace {

// The phone's side as the bridge shows it: the player's current activity down to the display,
// which fills DisplayMetrics with the test's screen and counts how often it was asked.
class FakeJava : public qm::JavaObject {
public:
  using JavaObject::JavaObject;
  using JavaObject::method;
};

class UtilTest : public FrameworkTest {
protected:
  UtilTest() { Util::Reset(); }
  ~UtilTest() override {
    Util::Reset();
    // Tests that expect a missing activity rely on this: a class left registered would answer them
    // with an earlier screen.
    qm::JavaBridge::global().unregisterClass(qm::JavaBridge::kPlayerClass);
    qm::JavaBridge::global().unregisterClass("android.util.DisplayMetrics");
  }

  void screen(int w, int h, float xdpi, float ydpi) {
    auto display = std::make_shared<FakeJava>("android.view.Display");
    // The bridge keeps this callback after screen() returns, so the sizes are captured by value;
    // this stays valid because the destructor unregisters the classes. The numbers go back through
    // the object passed in, and the return value is empty.
    display->method("getMetrics", [=, this](const qm::JavaArgs& a) {
      ++asked;
      auto m = a.at(0).asObject();
      m->setField("widthPixels", qm::JavaValue(int32_t(w)));
      m->setField("heightPixels", qm::JavaValue(int32_t(h)));
      m->setField("xdpi", qm::JavaValue(xdpi));
      m->setField("ydpi", qm::JavaValue(ydpi));
      return qm::JavaValue();
    });
    // Each callback holds the next object by shared pointer, so the registered player class alone
    // keeps the chain from activity to display alive.
    auto wm = std::make_shared<FakeJava>("android.view.WindowManager");
    wm->method("getDefaultDisplay",
               [display](const qm::JavaArgs&) { return qm::JavaValue(std::shared_ptr<qm::JavaObject>(display)); });
    auto activity = std::make_shared<FakeJava>("android.app.Activity");
    activity->method("getWindowManager",
                     [wm](const qm::JavaArgs&) { return qm::JavaValue(std::shared_ptr<qm::JavaObject>(wm)); });
    qm::JavaClass player{qm::JavaBridge::kPlayerClass, {}, {}};
    player.staticFields["currentActivity"] = qm::JavaValue(std::shared_ptr<qm::JavaObject>(activity));
    qm::JavaBridge::global().registerClass(player);
    qm::JavaClass metrics{"android.util.DisplayMetrics", {}, {}};
    metrics.construct = [](const qm::JavaArgs&) {
      return std::make_shared<qm::JavaObject>("android.util.DisplayMetrics");
    };
    qm::JavaBridge::global().registerClass(metrics);
  }
  int asked = 0;
};

TEST_F(UtilTest, SixInchesOrMoreIsATablet) {
  struct Case {
    int w, h;
    float xdpi, ydpi;
    bool tablet;
  };
  // Each side is divided by its own dpi and the diagonal taken. 600 at 100 dpi is exactly 6 inches
  // and still a tablet, 590 is 5.9 and not. The last case gives 6 and 4, about 7.2 inches; using
  // 400 dpi for both sides would give 5.
  for (const Case& c :
       {Case{1080, 1920, 480, 480, false}, Case{1536, 2048, 320, 320, true}, Case{600, 0, 100, 100, true},
        Case{590, 0, 100, 100, false}, Case{1200, 1600, 200, 400, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    screen(c.w, c.h, c.xdpi, c.ydpi);
    // This call measures anew each time, unlike the flags, so the cases can change the screen
    // without a Reset.
    EXPECT_EQ(Util::IsAndroidTablet(), c.tablet);
  }
  EXPECT_NEAR(Util::DiagonalInches(1080, 1920, 480, 480), 4.59f, 0.005f);
  EXPECT_FLOAT_EQ(Util::DiagonalInches(1536, 2048, 320, 320), 8.0f);
}

TEST_F(UtilTest, FlagsAreFoundOnceOnFirstUse) {
  screen(1536, 2048, 320, 320);
  EXPECT_TRUE(Util::IS_TABLET());
  EXPECT_TRUE(Util::IS_ANDROID_TABLET());
  EXPECT_FALSE(Util::IS_PHONE());
  EXPECT_FALSE(Util::IS_ANDROID_PHONE());
  // Four flags, one question to the display: the first use settles them all.
  EXPECT_EQ(asked, 1);
  static_assert(Util::IS_ANDROID && !Util::IS_IOS && !Util::IS_IPAD && !Util::IS_IPHONE && !Util::IS_IPOD);
}

TEST_F(UtilTest, AFailedJavaCallReachesTheCallerAndIsTriedAgain) {
  // With no activity registered the call throws. The failure must not be remembered as an answer,
  // or the second question could not succeed once a screen exists.
  EXPECT_THROW(Util::IS_PHONE(), qm::JavaException);
  screen(1080, 1920, 480, 480);
  EXPECT_TRUE(Util::IS_PHONE());
}

TEST_F(UtilTest, DeviceTextNamesTheFormOrLogsWhyItCannot) {
  auto line = [this](const char* name) -> qm::Text& {
    auto& o = engine->createObject(name);
    auto& text = o.addComponent<qm::Text>();
    text.text = "unchanged";
    // The text is set before this component is added, and the callers compare it without running a
    // frame, so the component has to do its work while being added.
    o.addComponent<Frelo::FreloDeviceText>();
    return text;
  };
  EXPECT_EQ(line("NoActivity").text, "unchanged");
  EXPECT_TRUE(log.contains("Cannot tell a tablet from a phone")) << "no activity behind the bridge";
  screen(1080, 1920, 480, 480);
  EXPECT_EQ(line("Phone").text, "Phone");
}

} // namespace
