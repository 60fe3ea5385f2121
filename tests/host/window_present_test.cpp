// What the window itself shows, read back from the X server while it runs, against the
// screenshot of the same frame: shown frames and screenshots take different ways to their
// pixels (the window's own framebuffer, an off-screen one), and a screen that stays black, is
// cut, misses its depth or shows an older frame would otherwise pass every screenshot test.
#include "window_test_fixture.h"

#include "platform/net/picture_decoder.h"

#include <algorithm>
#include <filesystem>

namespace {

using WindowPresent = WindowTest;

TEST_F(WindowPresent, ThePanoramaOnScreenIsTheFrameTheScreenshotShows) {
  // A panorama (a sphere drawn with depth) under its controls, left alone while it is captured.
  const std::string script = "click /FirstMenu/TouchModeButton\nframes 1\n"
                             "click /PlainMenu/Canvas/MainMenu/EarthButton\nframes 1\n"
                             "click /PlainMenu/MenuEarth/VideoButton\nframes 1\n"
                             "click /PlainMenu/MenuEarth/VideoPopUp/NoButton\n"
                             "click /PlainMenu/MenuEarth/GalleryButton\nframes 2\n"
                             "click /PlainMenu/MenuEarth/Gallery/Picture1\nwait-log Picture shown: Earth2\nframes 2\n"
                             "screenshot shot.png\nlive 5\nquit\n";
  // The window is centred on the 1920x1080 screen; the capture is of its place there.
  const int w = 640, h = 360;
  const std::string at = display + "+" + std::to_string((1920 - w) / 2) + "," + std::to_string((1080 - h) / 2);
  qmtest::BackgroundProcess capture({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "x11grab", "-framerate", "2",
                                     "-video_size", std::to_string(w) + "x" + std::to_string(h), "-i", at, "-t", "12",
                                     (dir / "screen%02d.png").string()},
                                    dir / "capture.log", std::chrono::seconds(60));
  std::filesystem::create_directories(dir / "data");
  std::filesystem::copy_file(source("tests/host/tiny_panorama.jpeg"), dir / "data/Earth2.jpeg");
  auto r = run(source("assets/scenes/main.json"), script, {}, {"QM_WINDOW_SIZE=640x360"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  capture.stop();
  auto shown = shot("shot.png");
  ASSERT_EQ(shown->width(), w);
  ASSERT_EQ(shown->height(), h);

  // The best match among the captured frames: those before the window opened are black.
  double best = 0;
  int captured = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().rfind("screen", 0) != 0) continue;
    ++captured;
    std::string bytes = qmtest::readFile(entry.path());
    auto screen = qm::PictureDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (screen->width() != w || screen->height() != h) continue;
    int same = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgb a = pixel(*shown, x, y), b = pixel(*screen, x, y);
        same += std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
      }
    best = std::max(best, static_cast<double>(same) / (w * h));
  }
  ASSERT_GT(captured, 0) << capture.log();
  EXPECT_GT(best, 0.99) << "of " << captured << " captures";
}

} // namespace
