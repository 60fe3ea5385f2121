// Runs `quillmere` in a window on a private Xvfb display (Mesa's software renderer) and reads
// the screenshots it writes. One X server per test suite, started on a display number the
// server picks itself (-displayfd) and stopped when the suite ends.
#pragma once

#include "platform/render/texture.h"
#include "support/background_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class WindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // `quillmere --scene SCENE --script (SCRIPT)` with the test's own directories, in the window;
  // with an empty script, the window runs as a user would have it (no --script).
  qmtest::CommandResult run(const std::string& scene, const std::string& script, std::vector<std::string> extra = {},
                            std::vector<std::string> env = {});
  // A screenshot the script wrote into the test's directory.
  std::shared_ptr<qm::Texture> shot(const std::string& name);

  struct Rgb {
    int r, g, b;
  };
  static Rgb hex(const char* text);                     // "#RRGGBB"
  static Rgb pixel(const qm::Texture& t, int x, int y); // y from the top
  // Share of pixels in the box (x, y from the top) within `tolerance` of the colour on each channel.
  static double share(const qm::Texture& t, int x, int y, int w, int h, Rgb c, int tolerance = 16);
  // Share of pixels in the box that differ from the colour by more than `distance` on some
  // channel: the strokes of a text drawn over it.
  static double inked(const qm::Texture& t, int x, int y, int w, int h, Rgb background, int distance = 60);

  // A file of the source tree, by its path below it.
  static std::string source(const std::string& relative);

  qmtest::TempDir dir;
  static inline std::unique_ptr<qmtest::BackgroundProcess> xvfb;
  static inline std::unique_ptr<qmtest::TempDir> xvfbDir;
  static inline std::string display;
};
