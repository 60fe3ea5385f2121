// The touch mode's screens in a window, in Spanish and in English, each compared with its stored
// reference picture (tests/host/screens, a quarter of the window's size): a widget that moves,
// grows, loses its sprite or its text fails the comparison, while the small differences of
// smoothing do not. The explorers' 3D views are among them: the script's frames are of a fixed
// length, so a moving body or organ is at the same place in every run.
//
// After a wanted change of the look, QM_UPDATE_SCREENS=1 writes the new references into the
// source tree (look at them before committing); a failing run leaves the screenshot and its
// reduced copy in the test's directory, named in the failure.
#include "host/window/png_writer.h"
#include "platform/net/picture_decoder.h"
#include "window_test_fixture.h"

#include <cstdlib>

namespace {

// A screen and the script steps from the previous one that reach it.
struct Screen {
  const char* name;
  const char* steps;
};

const Screen kTour[] = {
    {"first-menu", "frames 1\n"},
    {"main-menu", "click /FirstMenu/TouchModeButton\nframes 1\n"},
    {"topic", "click /PlainMenu/Canvas/MainMenu/EarthButton\nframes 1\n"},
    {"video-question", "click /PlainMenu/MenuEarth/VideoButton\nframes 1\n"},
    {"gallery-of-two",
     "click /PlainMenu/MenuEarth/VideoPopUp/NoButton\nclick /PlainMenu/MenuEarth/GalleryButton\nframes 2\n"},
    {"panorama", "click /PlainMenu/MenuEarth/Gallery/Picture1\nwait-log Picture shown: Earth2\nframes 2\n"},
    {"gallery-of-four",
     "click /PlainMenu/Panorama/Controls/CloseButton\nframes 1\nclick /PlainMenu/MenuEarth/Gallery/BackButton\n"
     "click /PlainMenu/MenuEarth/BackButton\nclick /PlainMenu/Canvas/MainMenu/WaterButton\n"
     "click /PlainMenu/MenuWater/GalleryButton\nframes 2\n"},
    {"gallery-of-three",
     "click /PlainMenu/MenuWater/Gallery/BackButton\nclick /PlainMenu/MenuWater/BackButton\n"
     "click /PlainMenu/Canvas/MainMenu/AnimalsButton\nclick /PlainMenu/MenuAnimals/GalleryButton\nframes 2\n"},
    {"quiz-units", "click /PlainMenu/MenuAnimals/Gallery/BackButton\nclick /PlainMenu/MenuAnimals/BackButton\n"
                   "click /PlainMenu/Canvas/MainMenu/QuizButton\nframes 1\n"},
    {"quiz-question", "click /PlainMenu/Canvas/Quiz/SelectQuizContainer/Unit1\nframes 1\n"},
    {"quiz-answered", "click /PlainMenu/Canvas/Quiz/SelectAnswerContainer/Answer1\nframes 1\n"},
    {"settings", "click /PlainMenu/Canvas/Quiz/BackButton\nclick /PlainMenu/Canvas/Quiz/BackButton\n"
                 "click /PlainMenu/Canvas/MainMenu/SettingsButton\nframes 1\n"},
    {"planets",
     "click /PlainMenu/Canvas/Settings/BackButton\nclick /PlainMenu/Canvas/MainMenu/PlanetsButton\nframes 2\n"},
    {"planet-description", "click /PlainMenu/SolarSystem/Bodies/SaturnPivot/Saturn\nframes 2\n"},
    {"human-body", "click /PlainMenu/SolarSystem/Descriptions/SaturnDescription/CloseDescriptionButton\n"
                   "click /PlainMenu/SolarSystem/UI/CloseButtonPlanets\nframes 1\n"
                   "click /PlainMenu/Canvas/MainMenu/HumanBodyButton\nwait 1\n"},
    {"organ", "click /PlainMenu/HumanBody/Arrows/StomachArrow\nwait 2\n"},
};

// The English tour first chooses English in the settings and goes back to the first menu.
const char* kToEnglish = "click /FirstMenu/TouchModeButton\nclick /PlainMenu/Canvas/MainMenu/SettingsButton\n"
                         "click /PlainMenu/Canvas/Settings/MainSettings/EnglishToggle\n"
                         "click /PlainMenu/Canvas/Settings/BackButton\nclick /PlainMenu/Canvas/MainMenu/BackButton\n";

constexpr int kReduce = 4; // references are a quarter of the window on each side

// The screenshot averaged over kReduce × kReduce blocks, as RGBA rows top first.
std::vector<uint8_t> reduced(const qm::Texture& t, int& w, int& h) {
  w = t.width() / kReduce;
  h = t.height() / kReduce;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 255);
  const int ch = t.channels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < kReduce; ++j)
          for (int i = 0; i < kReduce; ++i)
            sum += t.pixels()[(static_cast<size_t>(y * kReduce + j) * t.width() + x * kReduce + i) * ch + c];
        out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(sum / (kReduce * kReduce));
      }
  return out;
}

std::string writeReduced(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& topFirst) {
  std::vector<uint8_t> bottomFirst;
  bottomFirst.reserve(topFirst.size());
  for (int y = h - 1; y >= 0; --y)
    bottomFirst.insert(bottomFirst.end(), topFirst.begin() + static_cast<long>(y) * w * 4,
                       topFirst.begin() + static_cast<long>(y + 1) * w * 4);
  return PngWriter::writeFrame(file.string(), w, h, bottomFirst);
}

class WindowScreenTour : public WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
  // Compares the reduced screenshot with the stored reference; a pixel differs when some channel
  // is off by more than 40, and a screen fails when more than 1 % of its pixels do.
  void compare(const std::string& language, const Screen& screen) {
    SCOPED_TRACE(language + " " + screen.name);
    const std::string file = language + "-" + screen.name + ".png";
    auto shotNow = shot(file);
    ASSERT_EQ(shotNow->width(), 1920);
    int w = 0, h = 0;
    auto now = reduced(*shotNow, w, h);
    const auto reference = std::filesystem::path(source("tests/host/screens")) / file;
    if (std::getenv("QM_UPDATE_SCREENS")) {
      ASSERT_EQ(writeReduced(reference, w, h, now), "");
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(reference)) << reference << " is missing; QM_UPDATE_SCREENS=1 writes it";
    std::string bytes = qmtest::readFile(reference);
    auto stored = qm::PictureDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(stored->width(), w);
    ASSERT_EQ(stored->height(), h);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgb a = pixel(*stored, x, y);
        const uint8_t* b = &now[(static_cast<size_t>(y) * w + x) * 4];
        if (std::abs(a.r - b[0]) > 40 || std::abs(a.g - b[1]) > 40 || std::abs(a.b - b[2]) > 40) ++differing;
      }
    const double share = static_cast<double>(differing) / (w * h);
    if (share > 0.01) writeReduced(dir / ("reduced-" + file), w, h, now);
    EXPECT_LE(share, 0.01) << "the screen differs from " << reference << " (see " << (dir / file) << ")";
  }
};

TEST_P(WindowScreenTour, EveryScreenLooksAsItsReference) {
  const std::string language = GetParam();
  // A stored panorama from the content tool, as the picture library leaves it.
  auto painted = qmtest::runCommand({QM_CONTENT_PACK_EXE, "pictures", (dir / "pack").string(), "--size", "1024x512"});
  ASSERT_EQ(painted.exitCode, 0) << painted.err;
  std::filesystem::create_directories(dir / "data");
  std::filesystem::copy_file(dir / "pack/Earth2.jpeg", dir / "data/Earth2.jpeg");

  std::string script = language == "en" ? kToEnglish : "";
  for (const auto& s : kTour) script += std::string(s.steps) + "screenshot " + language + "-" + s.name + ".png\n";
  auto r = run(source("assets/scenes/main.json"), script, {"--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const auto& s : kTour) compare(language, s);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowScreenTour, ::testing::Values("es", "en"),
                         [](const auto& row) { return std::string(row.param); });

} // namespace
