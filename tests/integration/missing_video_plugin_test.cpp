// No dead end without a video player: the host runs from a copy beside a plugin folder that has
// every module but the video player's, once without plugin-video.so and once with a file of that
// name that cannot be loaded. The script beside this file downloads the Earth video from the local
// content server (tools/content_server.sh, HTTPS with its own CA), is told in both languages that
// it cannot be played, and the back key still works; the log names the missing player once and
// no step of a component fails.
#include "integration/local_content_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class MissingVideoPlugin : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(content.serve(1)); }

  qmtest::LocalContentServer content;
  qmtest::TempDir home;
};

TEST_F(MissingVideoPlugin, TheVideoIsSaidToBeUnplayableInBothLanguagesAndTheBackKeyWorks) {
  // The build's modules sit in BUILD/lib/quillmere, one level above its programs' folders.
  const fs::path modules = fs::path(QM_HOST_EXE).parent_path().parent_path() / "lib" / "quillmere";
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "plugin-video.so cannot be loaded" : "plugin-video.so is missing");
    const fs::path run = home / (broken ? "broken" : "missing");
    fs::create_directories(run / "host");
    fs::create_directories(run / "lib" / "quillmere");
    fs::copy_file(QM_HOST_EXE, run / "host" / "quillmere");
    for (const auto& entry : fs::directory_iterator(modules))
      if (!entry.path().filename().string().starts_with("plugin-video."))
        fs::create_symlink(entry.path(), run / "lib" / "quillmere" / entry.path().filename());
    if (broken) {
      fs::copy_file(modules / "plugin-video.classes", run / "lib" / "quillmere" / "plugin-video.classes");
      qmtest::writeFile(run / "lib" / "quillmere" / "plugin-video.so", "not a shared object\n");
    }
    const auto r = qmtest::runCommand(
        {(run / "host" / "quillmere").string(), "--headless", "-v", "--frame-time", "0.016", "--script",
         QM_SOURCE_DIR "/tests/integration/missing_video_plugin.script", "--data-dir", (run / "data").string(),
         "--config-dir", (run / "config").string(), "--cache-dir", (run / "cache").string(), "--content-url",
         content.baseUrl(), "--ca-file", content.caFile()},
        "", 100s);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
    // The video was downloaded whole; only playing it is impossible.
    EXPECT_TRUE(qmtest::readFile(run / "data" / "VideoEarth.mp4") ==
                qmtest::readFile(content.pack() / "VideoEarth.mp4"));
    // Said once for the run, over two attempts and hundreds of frames; no step or operation of the
    // controller or the bridge failed.
    EXPECT_EQ(count(r.err, "No video player: "), 1u) << r.err;
    EXPECT_EQ(count(r.err, "com.tarnvelde.libvideo.LibVideo"), broken ? 2u : 1u) << r.err; // + the failed load
    EXPECT_EQ(count(r.err, " of managerPlain failed"), 0u) << r.err;
    EXPECT_EQ(count(r.err, " of LibVideo failed"), 0u) << r.err;
  }
}

} // namespace
