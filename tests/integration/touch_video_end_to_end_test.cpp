// The touch mode's typical road, end to end: the headless host over the default scene, online
// against the local content server (tools/content_server.sh, HTTPS with its own CA) serving a
// content pack made by tools/make_content_pack.sh, with the real video player plugin. The script
// beside this file taps the Earth topic's video; this test reads its screen dumps and log: the
// pop-up's label counts the download up, the video plays on its sphere to its end, the topic
// menu comes back, and the video and the twelve pictures are stored whole.
//
// The pack is small (512x256 pictures, 4 s 256x128 videos) so it is quick to make and to play;
// the Earth video gets a 64 MiB "free" box at its end (players skip it) so that its transfer
// lasts over many frames and the label can be seen between 0 and 100 % (the manifest is told of
// it, or the download would rightly refuse the longer file). The label is the one
// thing read from samples taken in wall time (the server sends at full speed); the rest of the
// road the script waits for with wait-log.
#include "media/content_manifest.h"
#include "integration/local_content_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const kPictures[] = {"Animals1", "Animals2", "Animals3", "Earth2", "Earth3", "Plants1",
                                 "Plants2",  "Plants3",  "Water1",   "Water2", "Water3", "Water4"};

void appendFreeBox(const fs::path& mp4, uint32_t size) {
  std::ofstream out(mp4, std::ios::binary | std::ios::app);
  const char header[8] = {static_cast<char>(size >> 24),
                          static_cast<char>(size >> 16),
                          static_cast<char>(size >> 8),
                          static_cast<char>(size),
                          'f',
                          'r',
                          'e',
                          'e'};
  out.write(header, sizeof header);
  const std::string zeros(1 << 20, '\0');
  for (uint32_t left = size - 8; left > 0;) {
    const auto n = std::min<uint32_t>(left, static_cast<uint32_t>(zeros.size()));
    out.write(zeros.data(), n);
    left -= n;
  }
  ASSERT_TRUE(out.good()) << mp4;
}

// The pack's manifest states the size and hash of `name` as the file now is.
void restateInManifest(const fs::path& pack, const std::string& name) {
  auto manifest = nlohmann::json::parse(qmtest::readFile(pack / ContentManifest::kFileName));
  for (auto& entry : manifest.at("files")) {
    if (entry.at("name") != name) continue;
    entry["size"] = fs::file_size(pack / name);
    entry["sha256"] = *ContentManifest::sha256OfFile(pack / name);
  }
  qmtest::writeFile(pack / ContentManifest::kFileName, manifest.dump());
}

// The label texts of the video's download pop-up, in the order the dumps showed them.
std::vector<std::string> progressLabels(const std::string& dumps) {
  std::vector<std::string> labels;
  const std::regex line("^/PlainMenu/PopUps/DownloadPopUp/Progress text=\"([^\"]*)\"$");
  std::istringstream in(dumps);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) labels.push_back(m[1]);
  }
  return labels;
}

class TouchVideoEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    const auto made = content.makePack(4);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    appendFreeBox(content.pack() / "VideoEarth.mp4", 64u << 20);
    restateInManifest(content.pack(), "VideoEarth.mp4");
    const auto started = content.start();
    ASSERT_EQ(started.exitCode, 0) << started.err;
    ASSERT_EQ(content.baseUrl(), "https://localhost:" + std::to_string(content.port()) + "/quillmere360/");
  }

  qmtest::CommandResult runHost(const std::string& script) {
    return qmtest::runCommand({QM_HOST_EXE, "--headless", "-v", "--frame-time", "0.001", "--script", script,
                               "--data-dir", (home / "data").string(), "--config-dir", (home / "config").string(),
                               "--cache-dir", (home / "cache").string(), "--content-url", content.baseUrl(),
                               "--ca-file", content.caFile()},
                              "", 100s);
  }

  qmtest::LocalContentServer content;
  qmtest::TempDir home;
};

TEST_F(TouchVideoEndToEnd, EarthVideoDownloadsWithItsLabelPlaysOnItsSphereToTheEndAndTheTopicMenuComesBack) {
  const auto r = runHost(QM_SOURCE_DIR "/tests/integration/touch_video_end_to_end.script");
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);

  // The label counted the transfer up ("N %", never going back); empty before and after it.
  const auto labels = progressLabels(r.out);
  std::vector<int> percents;
  for (const auto& label : labels) {
    std::smatch m;
    if (std::regex_match(label, m, std::regex("([0-9]+) %"))) percents.push_back(std::stoi(m[1]));
    else EXPECT_EQ(label, "") << "a label that is not \"N %\"";
  }
  // How many samples caught the transfer: the margin left to this check, in the test's report.
  RecordProperty("samples_with_a_percentage", static_cast<int>(percents.size()));
  ASSERT_FALSE(percents.empty()) << "no dump caught the download's label; labels seen: " << labels.size();
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_TRUE(std::any_of(percents.begin(), percents.end(), [](int p) { return p > 0 && p < 100; }));

  // Then the video's panel and sphere were on screen, after the last sample of the pop-up.
  const auto lastLabel = r.out.rfind("/PlainMenu/PopUps/DownloadPopUp/Progress text=");
  const auto sphere = r.out.find("/PlainMenu/VideoEarth/Sphere\n", lastLabel);
  EXPECT_NE(sphere, std::string::npos) << "no dump showed the video's sphere after the download";

  // The player loaded and ended the one video, with no failure on the way.
  const auto loaded = r.err.find("Onload 1"), ended = r.err.find("OnEnd 1");
  ASSERT_NE(loaded, std::string::npos);
  ASSERT_NE(ended, std::string::npos);
  EXPECT_LT(loaded, ended);
  for (const char* bad : {"OnFailload", "OnError", "Video download failed", "was not downloaded"})
    EXPECT_EQ(r.err.find(bad), std::string::npos) << bad;

  // Stored whole: the video byte for byte, the twelve pictures fetched at start, no part file.
  EXPECT_TRUE(qmtest::readFile(home / "data/VideoEarth.mp4") == qmtest::readFile(content.pack() / "VideoEarth.mp4"));
  for (const char* name : kPictures) {
    const std::string file = std::string(name) + ".jpeg";
    EXPECT_TRUE(qmtest::readFile(home / ("data/" + file)) == qmtest::readFile(content.pack() / file)) << file;
  }
  for (const auto& entry : fs::directory_iterator(home / "data"))
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

} // namespace

// Quitting while transfers run: the end of the script quits while the start step's twelve
// picture transfers are under way over TLS, again with the Earth video's download running
// among them, and again while a stored video plays on the real player. The host cancels the transfers and joins their workers before the scene and the
// statics they use go: the run ends at once (well before the 64 MiB video could arrive) with
// exit code 0, no error line and no sanitizer report, and no file is left under a final name
// half-written.
using QuitWhileTransferringThreads = TouchVideoEndToEnd;

TEST_F(QuitWhileTransferringThreads, TheHostCancelsJoinsAndEndsCleanly) {
  struct Case {
    const char* what;
    const char* script;
    const char* stored = nullptr; // a video of the pack stored beforehand
  };
  const Case cases[] = {
      {"pictures", "click /FirstMenu/TouchModeButton\nframes 2\n"},
      {"pictures and video",
       "click /FirstMenu/TouchModeButton\nclick /PlainMenu/Canvas/MainMenu/EarthButton\nclick "
       "/PlainMenu/MenuEarth/VideoButton\n"
       "click /PlainMenu/MenuEarth/VideoPopUp/YesButton\nframes 20\nexpect-shown /PlainMenu/PopUps/DownloadPopUp\n"},
      {"video playing",
       "click /FirstMenu/TouchModeButton\nclick /PlainMenu/Canvas/MainMenu/WaterButton\nclick "
       "/PlainMenu/MenuWater/VideoButton\n"
       "click /PlainMenu/MenuWater/VideoPopUp/YesButton\nwait-log Onload 1\nframes 5\nexpect-shown "
       "/PlainMenu/VideoWater\n",
       "VideoWater.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path run = home / c.what;
    fs::create_directories(run / "data");
    if (c.stored) fs::copy_file(content.pack() / c.stored, run / "data" / c.stored);
    qmtest::writeFile(run / "quit.script", c.script);
    const auto r = qmtest::runCommand({QM_HOST_EXE, "--headless", "-v", "--script", (run / "quit.script").string(),
                                       "--data-dir", (run / "data").string(), "--config-dir", (run / "config").string(),
                                       "--cache-dir", (run / "cache").string(), "--content-url", content.baseUrl(),
                                       "--ca-file", content.caFile()},
                                      "", 40s);
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos);
    EXPECT_NE(r.err.find("Shut down"), std::string::npos);
    // Quitting is no error: a transfer it stopped says "cancelled", once, at information level.
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_EQ(r.err.find("Unhandled Exception"), std::string::npos);
    if (fs::exists(run / "data/VideoEarth.mp4")) {
      EXPECT_TRUE(qmtest::readFile(run / "data/VideoEarth.mp4") == qmtest::readFile(content.pack() / "VideoEarth.mp4"));
    }
    for (const char* name : kPictures) {
      const std::string file = std::string(name) + ".jpeg";
      if (fs::exists(run / "data" / file)) {
        EXPECT_TRUE(qmtest::readFile(run / "data" / file) == qmtest::readFile(content.pack() / file)) << file;
      }
    }
  }
}
