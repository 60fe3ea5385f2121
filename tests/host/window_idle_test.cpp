// The window left alone, as a user has it (no script, no vertical sync under Xvfb): frames come
// at most at the display's rate and one that would look like the frame on screen is not drawn,
// so the untouched first menu is drawn once and then costs next to nothing.
#include "window_test_fixture.h"

#include <chrono>
#include <regex>

namespace {

using WindowIdle = WindowTest;

TEST_F(WindowIdle, AnUntouchedFirstMenuIsDrawnOnceAndFramesKeepTheDisplaysPace) {
  const int frames = 90;
  const auto started = std::chrono::steady_clock::now();
  auto r = run(source("assets/scenes/main.json"), "", {"-v", "--frames", std::to_string(frames)});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::smatch rate, drawn;
  ASSERT_TRUE(std::regex_search(r.err, rate, std::regex("Window: at most ([0-9]+) frames per second"))) << r.err;
  ASSERT_TRUE(std::regex_search(r.err, drawn, std::regex("Window: ([0-9]+) frames at"))) << r.err;
  EXPECT_LE(std::stoi(drawn[1]), 2) << "frames drawn of " << frames;
  // A lower bound only: the frames never run ahead of the display.
  EXPECT_GE(seconds, 0.9 * frames / std::stoi(rate[1]));
}

} // namespace
