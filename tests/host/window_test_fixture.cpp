/*
 * Starts one X server for a suite, runs the host program on it as a child process, and turns the
 * PNG files it leaves behind into colours and pixel shares that tests can assert on. Suite setup
 * fills the static display string, which every run needs, and teardown empties it again. A test
 * calls run first, then shot on a file its script wrote, then the pixel helpers on the decoded
 * texture.
 */
#include "window_test_fixture.h"

#include "platform/net/picture_decoder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

void WindowTest::SetUpTestSuite() {
  xvfbDir = std::make_unique<qmtest::TempDir>();
  auto log = *xvfbDir / "xvfb.log";
  xvfb = std::make_unique<qmtest::BackgroundProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, log,
      std::chrono::seconds(600));
  // The server writes its display number on a line of its own once it accepts clients.
  bool ready = qmtest::waitFor([&] {
    // The log is read afresh on each poll, and lines holding anything but digits, such as server
    // messages, are passed over; a line "99" gives the display ":99".
    std::istringstream lines(qmtest::readFile(log));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); })) {
        display = ":" + line;
        return true;
      }
    // A server that has exited also ends the wait, so a failed start is reported at once; display
    // is still empty then, which the assertion below checks.
    return !xvfb->running();
  });
  ASSERT_TRUE(ready && !display.empty()) << "Xvfb did not start: " << qmtest::readFile(log);
}

void WindowTest::TearDownTestSuite() {
  // The server stops before the directory holding its log is removed.
  xvfb.reset();
  xvfbDir.reset();
  display.clear();
}

qmtest::CommandResult WindowTest::run(const std::string& scene, const std::string& script,
                                      std::vector<std::string> extra, std::vector<std::string> env) {
  if (display.empty()) return {-1, "", "no X server"};
  auto file = dir / "run.script";
  if (!script.empty()) qmtest::writeFile(file, script);
  // Run in the test's directory, so a script's relative screenshot names land there.
  std::vector<std::string> argv = {
      "env", "-C", dir.str(), "DISPLAY=" + display, "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy"};
  // These follow the defaults because env applies assignments in order, so a test can override one
  // of them.
  argv.insert(argv.end(), env.begin(), env.end());
  std::vector<std::string> host = {QM_HOST_EXE, "--scene", scene, "--data-dir", (dir / "data").string(), "--config-dir",
                                   (dir / "config").string(), "--cache-dir", (dir / "cache").string(),
                                   // a content server that refuses at once: no downloads, and no "no internet" pop-up
                                   "--content-url", "http://127.0.0.1:9/quillmere360/"};
  if (!script.empty()) host.insert(host.end(), {"--script", file.string()});
  argv.insert(argv.end(), host.begin(), host.end());
  argv.insert(argv.end(), extra.begin(), extra.end());
  return qmtest::runCommand(argv, "", std::chrono::seconds(90));
}

std::shared_ptr<qm::Texture> WindowTest::shot(const std::string& name) {
  std::string bytes = qmtest::readFile(dir / name);
  auto t = qm::PictureDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // A nameless texture 8 pixels wide is taken as a failed decode. The expectation does not stop
  // the test, so the texture is still returned.
  EXPECT_FALSE(t->name.empty() && t->width() == 8) << name << " is not a readable PNG";
  return t;
}

std::string WindowTest::source(const std::string& relative) {
  return (std::filesystem::path(QM_SOURCE_DIR) / relative).string();
}

WindowTest::Rgb WindowTest::hex(const char* text) {
  // Skips the "#"; "#3250C8" becomes 50, 80, 200.
  unsigned v = static_cast<unsigned>(std::strtoul(text + 1, nullptr, 16));
  return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)};
}

WindowTest::Rgb WindowTest::pixel(const qm::Texture& t, int x, int y) {
  // Coordinates outside the picture read its nearest edge pixel.
  x = std::clamp(x, 0, t.width() - 1);
  y = std::clamp(y, 0, t.height() - 1);
  const uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) *
                                 static_cast<size_t>(t.channels())];
  return {p[0], p[1], p[2]};
}

double WindowTest::share(const qm::Texture& t, int x, int y, int w, int h, Rgb c, int tolerance) {
  int hits = 0, all = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i, ++all) {
      Rgb p = pixel(t, i, j);
      if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance)
        ++hits;
    }
  // An empty box gives 0 rather than a division by zero.
  return all ? static_cast<double>(hits) / all : 0;
}

// One channel beyond the distance is enough, whereas share needs all three within its tolerance.
// With the defaults, a pixel 30 off counts in neither.
double WindowTest::inked(const qm::Texture& t, int x, int y, int w, int h, Rgb background, int distance) {
  int hits = 0, all = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i, ++all) {
      Rgb p = pixel(t, i, j);
      if (std::abs(p.r - background.r) > distance || std::abs(p.g - background.g) > distance ||
          std::abs(p.b - background.b) > distance)
        ++hits;
    }
  return all ? static_cast<double>(hits) / all : 0;
}
