// The headset mode in a window: the view drawn once per eye side by side, each half bent by the
// lens distortion (the corners outside the bent image stay black), the reticle (a white dot in a
// dark ring) in both eyes and the hint on looking around over them; and with image effects off,
// the same two views copied unchanged.
#include "window_test_fixture.h"

namespace {

class WindowHeadset : public WindowTest {
protected:
  std::string scene = source("assets/scenes/main.json");
  // The first menu drawn first: its pixels stay in the frame the headset view draws next, which
  // leaves nothing of them only when it draws every pixel itself.
  const char* script = R"(screenshot first.png
click /FirstMenu/HeadsetModeButton
frames 3
screenshot headset.png
)";
  // Leak checking stops the world at exit; with the stereo view's GL worker threads still winding
  // down, its tracer has been seen to crash (a sanitizer fault, not a leak), so it is off here.
  std::vector<std::string> env = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
  Rgb sky = hex("#304C78"), panel = hex("#101B37"), black = hex("#000000"), white = hex("#FFFFFF");
};

TEST_F(WindowHeadset, EachEyeDrawnAndBentByTheLensDistortion) {
  auto r = run(scene, script, {}, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto before = shot("first.png");
  auto view = shot("headset.png");
  for (int eye : {0, 960}) {
    SCOPED_TRACE(eye == 0 ? "left eye" : "right eye");
    const int reticle = eye == 0 ? 492 : 1422; // each eye sees it from its own place
    const int outer = eye == 0 ? 0 : 1900;     // the inner top corners lie under the hint
    ASSERT_LT(share(*before, outer, 0, 20, 20, black, 8), 0.5) << "the first menu is not black there";
    EXPECT_GT(share(*view, outer, 0, 20, 20, black, 8), 0.99) << "top corner outside the bent image";
    EXPECT_GT(share(*view, eye + 940, 1060, 20, 20, black, 8), 0.99) << "bottom corner outside the bent image";
    EXPECT_GT(share(*view, eye + 400, 60, 160, 40, sky, 12), 0.95) << "the bent image reaches the top edge's middle";
    EXPECT_GT(share(*view, eye + 400, 380, 160, 40, panel, 12), 0.9) << "the main menu's panel ahead";
    EXPECT_GT(share(*view, reticle, 537, 4, 4, white, 30), 0.9) << "the reticle";
    // A dark ring round the white dot, some 25 pixels across: it reads on light and dark alike.
    EXPECT_GT(share(*view, reticle - 12, 525, 30, 30, hex("#0B132B"), 24), 0.1) << "the reticle's ring";
  }
  // Over both eyes at the top, how to look around with a mouse and how to leave.
  EXPECT_GT(inked(*view, 400, 12, 1120, 36, hex("#0D1B2A"), 120), 0.04) << "the hint's text";
}

TEST_F(WindowHeadset, WithoutImageEffectsEachEyeIsCopiedUnchanged) {
  auto r = run(scene, script, {"--set", "ImageEffects=off"}, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("BarrelDistorsion on /CameraVR is not supported here and is disabled"), std::string::npos)
      << r.err;
  auto view = shot("headset.png");
  for (int eye : {0, 960}) {
    SCOPED_TRACE(eye == 0 ? "left eye" : "right eye");
    const int reticle = eye == 0 ? 492 : 1422; // each eye sees it from its own place
    const int outer = eye == 0 ? 0 : 1900;     // the inner top corners lie under the hint
    EXPECT_GT(share(*view, outer, 0, 20, 20, sky, 12), 0.99) << "corners show the scene";
    EXPECT_GT(share(*view, eye + 940, 1060, 20, 20, sky, 12), 0.99);
    EXPECT_GT(share(*view, eye + 400, 380, 160, 40, panel, 12), 0.9) << "the main menu's panel ahead";
    EXPECT_GT(share(*view, reticle, 537, 4, 4, white, 30), 0.9) << "the reticle";
  }
}

} // namespace
