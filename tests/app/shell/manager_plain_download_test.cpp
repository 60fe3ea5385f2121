// The touch-mode controller downloading a topic video from a real nginx over TLS, over the
// default scene (its buttons and pop-up) with the fake video plugin: the pop-up and its "N %"
// label while the transfer runs, the video opened in the frame after completion whatever is
// shown then, one transfer per video, a cancel whose late completion opens nothing, and failed
// transfers (404, refused) that store nothing, open nothing and take the pop-up down.
#include "media/lib_video_fake_plugin.h"
#include "media/media_download.h"
#include "tests/app/shell/manager_test_scene.h"

#include "platform/net/network_config.h"
#include "platform/ui/button.h"
#include "support/media_fixtures.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"

#include <random>
#include <regex>

namespace {

// "N %" with 0 < N < 100: a transfer seen in the middle.
bool midway(const std::string& label) {
  std::smatch m;
  if (!std::regex_match(label, m, std::regex("([0-9]+) %"))) return false;
  const int n = std::stoi(m[1]);
  return n > 0 && n < 100;
}

class ManagerPlainDownloadThreads : public MainSceneTest {
protected:
  static void SetUpTestSuite() { qm::NetworkConfig::setCaFile(qmtest::TestCertificates::get().caFile.string()); }
  static void TearDownTestSuite() { qm::NetworkConfig::setCaFile(""); }

  ManagerPlainDownloadThreads()
      : server({qmtest::TestCertificates::get().localhost.cert, qmtest::TestCertificates::get().localhost.key,
                // About two seconds for a video below /paced/, sixteen below /slow/.
                "    location /paced/ { limit_rate 1m; }\n    location /slow/ { limit_rate 128k; }\n"}) {}

  void SetUp() override {
    plugin = FakeVideoPlugin::install();
    load();
    manager->Open360();
  }
  ~ManagerPlainDownloadThreads() override { qm::JavaBridge::global().clear(); }

  // Puts a video on the server below `folder` and points the content base URL there.
  std::string serve(const std::string& folder, const std::string& mediaName, size_t size) {
    const auto media = server.root() / folder / "quillmere360";
    std::filesystem::create_directories(media);
    std::string bytes = qmtest::mp4Movie(size, 7);
    qmtest::writeFile(media / (mediaName + ".mp4"), bytes);
    engine->settings.setOverride("ContentBaseUrl", server.tlsUrl("/" + folder + "/quillmere360/"));
    return bytes;
  }
  std::filesystem::path stored(const std::string& mediaName) const { return paths.dataDir / (mediaName + ".mp4"); }
  bool storedOrPart(const std::string& mediaName) const {
    return std::filesystem::exists(stored(mediaName)) ||
           std::filesystem::exists(MediaDownload::partPath(stored(mediaName).string()));
  }
  bool framesUntil(const std::function<bool()>& done) {
    return qmtest::waitFor([&] {
      frames(1);
      return done();
    });
  }
  void press(const std::string& path) {
    auto* button = at(path)->getComponent<qm::Button>();
    ASSERT_NE(button, nullptr) << path;
    EXPECT_TRUE(button->press()) << path;
  }
  std::string label() { return text("/PlainMenu/PopUps/DownloadPopUp/Progress"); }
  bool popUpShown() { return shown("/PlainMenu/PopUps/DownloadPopUp"); }
  bool idle() const { return !plain->isDownloading && !plain->downloadingComplete; }

  qmtest::NginxServer server;
  std::shared_ptr<FakeVideoPlugin> plugin;
};

TEST_F(ManagerPlainDownloadThreads, ShowsThePopUpWithItsLabelAndOpensTheVideoInTheFrameAfterCompletion) {
  const std::string bytes = serve("paced", "VideoEarth", 2 * 1024 * 1024);
  plain->openEarth();
  plain->openVideoEarth();
  ASSERT_NE(plain->Req, nullptr);
  EXPECT_TRUE(plain->isDownloading);
  EXPECT_EQ(plain->actualDownloadingVideo, "VideoEarth");
  EXPECT_FALSE(popUpShown()); // from the next frame on
  EXPECT_EQ(label(), "");
  // Asking again for the running download starts no second transfer.
  auto first = plain->Req;
  plain->openVideoEarth();
  EXPECT_EQ(plain->Req, first);

  ASSERT_TRUE(framesUntil([&] { return midway(label()); })) << label();
  EXPECT_TRUE(popUpShown());
  EXPECT_TRUE(shown("/PlainMenu/MenuEarth"));

  // The back key hides the pop-up with every panel; while the transfer runs it comes back.
  engine->input.queueKeyDown(qm::Key::Back);
  frames(1);
  EXPECT_TRUE(shown("/PlainMenu/Canvas/MainMenu"));
  EXPECT_FALSE(popUpShown());
  frames(1);
  EXPECT_TRUE(popUpShown());

  // The video opens by itself, over the main menu the user went back to.
  ASSERT_TRUE(framesUntil([&] { return activeSelf("/PlainMenu/VideoEarth"); }));
  EXPECT_FALSE(popUpShown());
  EXPECT_FALSE(activeSelf("/PlainMenu/Canvas/MainMenu"));
  EXPECT_EQ(label(), "");
  EXPECT_TRUE(idle());
  EXPECT_TRUE(qmtest::readFile(stored("VideoEarth")) == bytes);
  EXPECT_FALSE(std::filesystem::exists(MediaDownload::partPath(stored("VideoEarth").string())));
  EXPECT_EQ(plugin->withoutRefresh(),
            (std::vector<std::string>{"CreateVideo()", "Load(1, \"file://" + stored("VideoEarth").string() + "\")"}));
  EXPECT_EQ(log.count("Video download failed"), 0u);
  EXPECT_TRUE(log.contains("100")); // the Earth download logs its bare percentages
}

TEST_F(ManagerPlainDownloadThreads, CancelStopsTheTransferAndItsLateCompletionOpensNothing) {
  serve("slow", "VideoWater", 2 * 1024 * 1024);
  plain->openWater();
  press("/PlainMenu/MenuWater/VideoButton");
  press("/PlainMenu/MenuWater/VideoPopUp/YesButton");
  EXPECT_FALSE(activeSelf("/PlainMenu/MenuWater/VideoPopUp"));
  ASSERT_NE(plain->Req, nullptr);
  ASSERT_TRUE(framesUntil([&] { return midway(label()); })) << label();

  press("/PlainMenu/PopUps/DownloadPopUp/CancelButton");
  EXPECT_TRUE(log.contains("Cancel in main"));
  EXPECT_EQ(plain->Req, nullptr);
  EXPECT_TRUE(plain->DownloadingCanceled);
  EXPECT_TRUE(idle());
  EXPECT_FALSE(popUpShown());
  EXPECT_EQ(label(), "");

  // The stopped worker lets go of the part file and reports; nothing of it reaches the screen.
  const std::string file = stored("VideoWater").string();
  ASSERT_TRUE(framesUntil([&] { return !MediaDownload::isRunning(file); }));
  frames(3);
  EXPECT_TRUE(idle());
  EXPECT_FALSE(popUpShown());
  EXPECT_FALSE(activeSelf("/PlainMenu/VideoWater"));
  EXPECT_TRUE(shown("/PlainMenu/MenuWater"));
  EXPECT_FALSE(storedOrPart("VideoWater"));
  EXPECT_EQ(plugin->count("Load"), 0u);

  // Asking again starts a new download.
  press("/PlainMenu/MenuWater/VideoButton");
  press("/PlainMenu/MenuWater/VideoPopUp/YesButton");
  EXPECT_NE(plain->Req, nullptr);
  EXPECT_TRUE(plain->isDownloading);
  EXPECT_FALSE(plain->DownloadingCanceled);
  // A request stops only once its body streams, so this one is cancelled when it shows progress.
  ASSERT_TRUE(framesUntil([&] { return midway(label()); })) << label();
  plain->cancelDownload();
  EXPECT_TRUE(framesUntil([&] { return !MediaDownload::isRunning(file); }));
}

struct FailureCase {
  const char* name;
  bool onServer; // the content base URL names a folder of the test server that lacks the video
};

class FailedDownloadThreads : public ManagerPlainDownloadThreads, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedDownloadThreads, StoresNothingOpensNothingAndTakesThePopUpDown) {
  engine->settings.setOverride("ContentBaseUrl", GetParam().onServer ? server.tlsUrl("/missing/quillmere360/")
                                                                     : "https://127.0.0.1:1/quillmere360/");
  plain->openEarth();
  plain->openVideoEarth();
  ASSERT_TRUE(framesUntil([&] { return log.contains("Video download failed: VideoEarth"); }));
  frames(2);
  EXPECT_TRUE(idle());
  EXPECT_FALSE(plain->DownloadingCanceled);
  EXPECT_FALSE(popUpShown());
  EXPECT_FALSE(activeSelf("/PlainMenu/VideoEarth"));
  EXPECT_TRUE(shown("/PlainMenu/MenuEarth"));
  EXPECT_FALSE(storedOrPart("VideoEarth"));
  EXPECT_EQ(plugin->count("CreateVideo"), 0u);
  EXPECT_EQ(plain->vid, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedDownloadThreads,
                         ::testing::Values(FailureCase{"NotFound", true}, FailureCase{"Refused", false}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
