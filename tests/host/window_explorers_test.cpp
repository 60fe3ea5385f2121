// The two explorers in a window: the human body's liver comes forward while the body fades
// (regions of the picture before and after), and every body of the solar system is on the screen
// and takes a tap, at 16:9 and at 4:3, standing still and while orbiting.
#include "window_test_fixture.h"

namespace {

class WindowExplorers : public WindowTest {
protected:
  // Share of the box whose pixels are the liver's red: red well above green and blue.
  static double reddish(const qm::Texture& t, int x, int y, int w, int h) {
    int hits = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        Rgb p = pixel(t, i, j);
        if (p.r > p.g + 40 && p.r > p.b + 40) ++hits;
      }
    return static_cast<double>(hits) / (w * h);
  }

  std::string scene = source("assets/scenes/main.json");
};

TEST_F(WindowExplorers, TheLiverComesForwardAndTheBodyFades) {
  auto r = run(scene, R"(click /FirstMenu/TouchModeButton
frames 1
click /PlainMenu/Canvas/MainMenu/HumanBodyButton
wait 1
screenshot rest.png
click /PlainMenu/HumanBody/Arrows/LiverArrow
wait 2
screenshot open.png
expect-transform /PlainMenu/HumanBody/Model/Liver position -0.46 0.15 -1.2
click /PlainMenu/HumanBody/UI/BackButton
wait 1
screenshot back.png
)",
               {"--frame-time", "0.1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto rest = shot("rest.png"), open = shot("open.png"), back = shot("back.png");
  const Rgb background = pixel(*rest, 600, 300); // between the organ buttons and the figure
  for (auto* s : {rest.get(), open.get(), back.get()}) {
    // The head of the figure, above everything else.
    const double head = share(*s, 860, 180, 60, 60, background, 6);
    // Where the open organ stands: left of the description, in front of the body.
    const double front = reddish(*s, 540, 440, 240, 80);
    if (s == open.get()) {
      EXPECT_GT(head, 0.95) << "the body has faded out";
      EXPECT_GT(front, 0.6) << "the liver is in front";
    } else {
      EXPECT_LT(head, 0.2) << "the body is shown";
      EXPECT_LT(front, 0.1) << "the liver is at rest";
    }
  }
}

TEST_F(WindowExplorers, EveryBodyIsOnScreenAndTakesATapStillAndOrbiting) {
  const char* bodies[] = {"Sun",     "Mercury", "Venus",  "Earth",   "Mars",
                          "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};
  std::string tapAll;
  for (const char* b : bodies) {
    std::string body = std::string("/PlainMenu/SolarSystem/Bodies/") + b + "Pivot/" + b;
    std::string description = std::string("/PlainMenu/SolarSystem/Descriptions/") + b + "Description";
    // A tap and its close take no frame: every body is tapped at the same moment of the orbits.
    tapAll += "click " + body + "\nexpect-shown " + description + "\nclick " + description +
              "/CloseDescriptionButton\nexpect-hidden " + description + "\n";
  }
  // Still, then at two moments of the orbits (the headless template test follows them all the way round).
  const std::string script =
      "click /FirstMenu/TouchModeButton\nframes 1\nclick /PlainMenu/Canvas/MainMenu/PlanetsButton\nframes 2\n" +
      tapAll + "click /PlainMenu/SolarSystem/UI/StartButton\nwait 4\n" + tapAll + "wait 13\n" + tapAll;
  for (const char* size : {"1600x900", "1024x768"}) {
    SCOPED_TRACE(size);
    // Long frames: the orbits reach the same places in fewer drawn frames.
    auto r = run(scene, script, {"--frame-time", "0.1"}, {std::string("QM_WINDOW_SIZE=") + size});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
}

} // namespace
