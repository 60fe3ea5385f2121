// The default scene in a window, driven by clicks through the window's pointer path: the first
// menu, the touch-mode main menu in Spanish and (after the settings' language toggle) in
// English, a topic menu, and a stored panorama picture on the sphere.
#include "host/window/png_writer.h"
#include "window_test_fixture.h"

namespace {

class WindowMainScene : public WindowTest {
protected:
  std::string scene = source("assets/scenes/main.json");
};

TEST_F(WindowMainScene, FirstMenuThenTheMainMenuInSpanishAndInEnglish) {
  auto r = run(scene, R"(screenshot first.png
click /FirstMenu/TouchModeButton
frames 1
screenshot es.png
click /PlainMenu/Canvas/MainMenu/SettingsButton
frames 1
click /PlainMenu/Canvas/Settings/MainSettings/EnglishToggle
click /PlainMenu/Canvas/Settings/BackButton
frames 1
screenshot en.png
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto first = shot("first.png"), es = shot("es.png"), en = shot("en.png");

  Rgb firstBackground = hex("#EAF4FB");
  EXPECT_GT(share(*first, 0, 300, 150, 400, firstBackground), 0.99);
  EXPECT_GT(share(*first, 265, 530, 25, 130, hex("#2E86AB")), 0.95) << "touch mode button";
  EXPECT_GT(share(*first, 1105, 530, 25, 130, hex("#7A4EAB")), 0.95) << "headset mode button";
  EXPECT_GT(inked(*first, 360, 120, 1200, 120, firstBackground), 0.03) << "title";
  EXPECT_GT(inked(*first, 300, 540, 480, 120, hex("#2E86AB")), 0.03) << "the touch button's caption";

  Rgb menuBackground = hex("#F3FAF0");
  for (auto* shotOf : {es.get(), en.get()}) {
    EXPECT_GT(share(*shotOf, 0, 300, 150, 400, menuBackground), 0.99) << "the main menu replaced the first menu";
    EXPECT_GT(share(*shotOf, 280, 445, 30, 20, hex("#8B5E34")), 0.95) << "Earth button";
    EXPECT_GT(inked(*shotOf, 360, 50, 1200, 120, menuBackground), 0.03) << "title";
  }
  // The same layout with other words: the title's strokes differ.
  int differing = 0;
  for (int y = 50; y < 170; ++y)
    for (int x = 360; x < 1560; ++x) {
      Rgb a = pixel(*es, x, y), b = pixel(*en, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90) ++differing;
    }
  EXPECT_GT(differing, 1200 * 120 / 20) << "Spanish and English titles look alike";
}

// The test's panorama: green sky over the top 40 %; below it blue straight ahead, red elsewhere.
void writePanorama(const std::filesystem::path& file) {
  const int w = 512, h = 256;
  std::vector<uint8_t> px;
  for (int row = h - 1; row >= 0; --row)
    for (int x = 0; x < w; ++x) {
      double u = (x + 0.5) / w;
      uint8_t c[4] = {255, 0, 0, 255};
      if (row < h * 4 / 10) c[0] = 0, c[1] = 192;
      else if (u >= 0.4 && u < 0.6) c[0] = 0, c[2] = 255;
      px.insert(px.end(), c, c + 4);
    }
  ASSERT_EQ(PngWriter::writeFrame(file.string(), w, h, px), "");
}

TEST_F(WindowMainScene, ATopicMenuThenAStoredPanorama) {
  writePanorama(dir / "data/Earth2.jpeg"); // a stored picture, as the video library leaves it
  auto r = run(scene, R"(click /FirstMenu/TouchModeButton
frames 1
click /PlainMenu/Canvas/MainMenu/EarthButton
frames 1
screenshot topic.png
click /PlainMenu/MenuEarth/GalleryButton
frames 1
click /PlainMenu/MenuEarth/Gallery/Picture1
wait 1
screenshot ahead.png
)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto topic = shot("topic.png"), ahead = shot("ahead.png");

  Rgb topicBackground = hex("#F4F1E8");
  EXPECT_GT(share(*topic, 0, 300, 150, 400, topicBackground), 0.99);
  EXPECT_GT(share(*topic, 412, 630, 10, 120, hex("#6A994E")), 0.95) << "gallery button";
  EXPECT_GT(inked(*topic, 160, 90, 1600, 140, topicBackground), 0.02) << "title \"La Tierra\"";

  EXPECT_GT(share(*ahead, 900, 500, 120, 80, hex("#0000FF"), 30), 0.9) << "the picture's middle straight ahead";
  EXPECT_GT(share(*ahead, 900, 5, 120, 20, hex("#00C000"), 30), 0.9) << "its sky above";
  EXPECT_GT(share(*ahead, 1700, 500, 100, 80, hex("#FF0000"), 30), 0.9) << "the rest of it to the side";
}

// A pop-up over the main menu (the no-internet notice of an offline start) hides what lies behind
// its panel, labels included, dims the rest of the screen and takes the clicks meant for it.
TEST_F(WindowMainScene, APopUpHidesDimsAndHoldsWhatLiesBehindIt) {
  auto r = run(scene, R"(click /FirstMenu/TouchModeButton
frames 1
screenshot popup.png
click /PlainMenu/Canvas/MainMenu/EarthButton
)",
               {"--offline"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("covered by /PlainMenu/PopUps/InternetPopUp"), std::string::npos) << r.err;
  auto popUp = shot("popup.png");

  // Boxes of the panel with no text of its own, over the Earth and quiz buttons and their labels.
  EXPECT_GT(share(*popUp, 515, 335, 110, 80, hex("#FFFFFF"), 4), 0.99) << "over the Earth button";
  EXPECT_GT(share(*popUp, 520, 630, 270, 110, hex("#FFFFFF"), 4), 0.99) << "over the quiz button";
  // The menu's background beside the panel, dimmed by the backdrop.
  EXPECT_GT(share(*popUp, 20, 700, 200, 300, Rgb{117, 128, 131}, 12), 0.95) << "dimmed menu background";
}

} // namespace
