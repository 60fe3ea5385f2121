// The demo scene in a window: what a person sees before and after pressing its button, the
// picture letter-boxed in a window of another shape, and a script's click refused where a
// person could not press the button either.
#include "window_test_fixture.h"

#include <algorithm>

namespace {

// Runs the host on a scene with a short script and judges it from outside, by its exit code, its
// error text and the pictures the script saved. The picture checks take a box and measure the
// share of it in one colour, or the share that differs from a background, so they do not depend on
// exact glyph shapes. Exit codes are asserted before pictures are read, since a script that failed
// may have saved none. Two tests share this script at different window sizes, and the refused
// clicks run from a table of cases.
const char* kPress = R"(screenshot before.png
click /Canvas/GreetButton
expect-text /Canvas/Greeting ¡Hola!
wait 1
screenshot after.png
)";

TEST_F(WindowTest, DemoButtonPressedThroughThePointerShowsTheGreeting) {
  auto r = run(source("assets/scenes/demo.json"), kPress);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto before = shot("before.png"), after = shot("after.png");
  ASSERT_EQ(after->width(), 1920);
  ASSERT_EQ(after->height(), 1080);
  Rgb white{255, 255, 255}, ink = hex("#1B3A5C");
  EXPECT_GT(share(*after, 0, 0, 300, 200, white), 0.99) << "a scene without a camera shows its canvas on white";
  // The button (400×120 at 250 px below the centre), its caption's strokes in its middle.
  EXPECT_GT(share(*after, 770, 740, 60, 100, hex("#3C8DBC")), 0.95);
  // The box is 200×40 around the button's centre (960, 790), so 0.05 asks for more than 400 pixels
  // of ink. Smoothed strokes blend into the button's colour, hence the wide tolerance of 40.
  EXPECT_GT(share(*after, 860, 770, 200, 40, ink, 40), 0.05) << "caption \"Saludar\"";
  // The title label, and the greeting that only the press writes.
  EXPECT_GT(inked(*before, 510, 180, 900, 120, white), 0.02);
  // The same box is measured before and after the press: of its 108000 pixels fewer than 108 may
  // differ from white now, and more than 1080 must afterwards. This rules out a greeting that was
  // there from the start.
  EXPECT_LT(inked(*before, 510, 380, 900, 120, white), 0.001);
  EXPECT_GT(inked(*after, 510, 380, 900, 120, white), 0.01);
  EXPECT_GT(share(*after, 510, 380, 900, 120, ink, 40), 0.01) << "the greeting in the label's colour";
}

TEST_F(WindowTest, AnotherWindowShapeIsLetterBoxedAndStillClicks) {
  auto r = run(source("assets/scenes/demo.json"), kPress, {}, {"QM_WINDOW_SIZE=1280x960"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto after = shot("after.png");
  ASSERT_EQ(after->width(), 1280);
  ASSERT_EQ(after->height(), 960);
  // 1920×1080 scaled by 2/3 fills 1280×720, with 120 rows of bar above and below.
  EXPECT_GT(share(*after, 0, 0, 1280, 110, {0, 0, 0}), 0.99);
  // The picture ends at row 120 + 720 = 840, so this box starts 10 rows inside the lower bar and a
  // blurred edge cannot reach it.
  EXPECT_GT(share(*after, 0, 850, 1280, 110, {0, 0, 0}), 0.99);
  EXPECT_GT(share(*after, 0, 130, 200, 100, {255, 255, 255}), 0.99);
  // The button's top left corner (760, 730) lands at about (507, 607), counting the 120 rows of
  // bar, so this box starts just inside it.
  EXPECT_GT(share(*after, 512, 615, 40, 65, hex("#3C8DBC")), 0.95);
  EXPECT_GT(inked(*after, 340, 373, 600, 80, {255, 255, 255}), 0.01) << "the greeting, at two thirds of its size";
}

TEST_F(WindowTest, WithoutADisplayItSaysSoInOneLineAndRunsHeadlessUnlessAskedToDrawOffScreen) {
  auto runWithout = [&](std::vector<std::string> env, const std::string& script) {
    qmtest::writeFile(dir / "run.script", script);
    // With -C the host works in dir, so a relative screenshot name lands where shot() looks for
    // it. The -u options take away what the test run itself inherited.
    std::vector<std::string> argv = {
        "env", "-C", dir.str(), "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"};
    // These assignments must follow the -u options and precede the command, which is the order env
    // reads them in; a driver named here is therefore set after the inherited one is removed.
    argv.insert(argv.end(), env.begin(), env.end());
    std::vector<std::string> host = {QM_HOST_EXE,
                                     "--scene",
                                     source("assets/scenes/demo.json"),
                                     "--script",
                                     (dir / "run.script").string(),
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--config-dir",
                                     (dir / "config").string(),
                                     "--cache-dir",
                                     (dir / "cache").string()};
    argv.insert(argv.end(), host.begin(), host.end());
    return qmtest::runCommand(argv);
  };
  auto r = runWithout({}, "click /Canvas/GreetButton\nexpect-text /Canvas/Greeting ¡Hola!\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(r.err.rfind("quillmere: no display (", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

  r = runWithout({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"},
                 "wait 1\nscreenshot off.png\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto off = shot("off.png");
  ASSERT_EQ(off->width(), 1920);
  EXPECT_GT(share(*off, 770, 740, 60, 100, hex("#3C8DBC")), 0.95);
}

// One row of the table: name becomes the suffix of the test's name, path is what the script
// clicks, and message is a part of the error text to look for.
struct RefusedClick {
  const char* name;
  const char* path;
  const char* message;
};

// WindowTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class WindowClickRefused : public WindowTest, public ::testing::WithParamInterface<RefusedClick> {};

TEST_P(WindowClickRefused, NamesWhyAPersonCouldNotPressIt) {
  auto scene = dir / "buttons.json";
  // Cover comes after Under at the same position and is larger on both axes, so no part of Under
  // stays free, and its half-transparent colour still blocks the click. Away spans 2900 to 3100
  // from the centre of a canvas that ends at 960.
  qmtest::writeFile(scene, R"({ "objects": [ { "name": "Canvas",
    "components": [ { "type": "Canvas" }, { "type": "RectTransform", "sizeDelta": [1920, 1080] } ],
    "children": [
      { "name": "Off", "components": [ { "type": "RectTransform", "sizeDelta": [200, 100] }, { "type": "Image" },
                                       { "type": "Button", "interactable": false } ] },
      { "name": "Under", "components": [ { "type": "RectTransform", "anchoredPosition": [-500, 0], "sizeDelta": [200, 100] },
                                         { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Cover", "components": [ { "type": "RectTransform", "anchoredPosition": [-500, 0], "sizeDelta": [400, 300] },
                                         { "type": "Image", "color": "#00000080" } ] },
      { "name": "Away", "components": [ { "type": "RectTransform", "anchoredPosition": [3000, 0], "sizeDelta": [200, 100] },
                                        { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Label", "components": [ { "type": "RectTransform", "anchoredPosition": [500, 0] }, { "type": "Text", "text": "x" } ] }
    ] } ] })");
  auto r = run(scene.string(), std::string("click ") + GetParam().path + "\n");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// The last argument names the cases by their name field; GoogleTest accepts only unique names of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowClickRefused,
    ::testing::Values(RefusedClick{"NotInteractable", "/Canvas/Off", "/Canvas/Off is not interactable"},
                      RefusedClick{"Covered", "/Canvas/Under", "/Canvas/Under is covered by /Canvas/Cover"},
                      RefusedClick{"OffScreen", "/Canvas/Away", "/Canvas/Away is not on the screen"},
                      RefusedClick{"NoButton", "/Canvas/Label", "/Canvas/Label has no button"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
