// The framework sample's remote picture and bundle against the local content server (nginx over
// HTTPS with its own authority): downloaded and stored on the first run, revalidated from the
// on-device cache on the second.
#include "framework/frelo_http_cache.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace std::chrono_literals;

namespace {

const std::string kTools = QM_SOURCE_DIR "/tools/";

// SetUp packs the bundle and starts the content server, run() plays the scene in a new host
// process, and TearDown stops the server. What one run hands to the next lies on disk under home.
class FrameworkRemote : public ::testing::Test {
protected:
  void SetUp() override {
    // Comes first because the same folder is then passed to the bundle script and to the server.
    // The size is looked for later in the host's log.
    qmtest::writeFile(pack / "Animals1.jpeg", qmtest::jpegPicture(512, 256));
    auto packed = qmtest::runCommand(
        {"env", "QM_PACK_BUNDLE_EXE=" QM_PACK_BUNDLE_EXE, "bash", kTools + "make_sample_bundle.sh", pack.str()});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    port = qmtest::freeLoopbackPort();
    auto started = server({"start", pack.str()});
    ASSERT_EQ(started.exitCode, 0) << started.err;
    // The start command prints the base address on its first line and the authority's file on its
    // second; run() passes both to the host.
    std::istringstream lines(started.out);
    std::getline(lines, baseUrl);
    std::getline(lines, caFile);
  }
  // GoogleTest calls this even when an ASSERT in SetUp failed, so the server may never have
  // started; the result is therefore not checked.
  void TearDown() override { server({"stop"}); }

  // Start and stop are separate processes, so each call passes the same state folder and port
  // through the environment.
  qmtest::CommandResult server(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env",
                                     "QM_CONTENT_SERVER_DIR=" + state.str(),
                                     "QM_CONTENT_SERVER_PORT=" + std::to_string(port),
                                     "QM_CONTENT_SERVER_LIFETIME=300",
                                     "bash",
                                     kTools + "content_server.sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return qmtest::runCommand(argv, "", 60s);
  }
  // Both runs get the same data, config and cache folders, which is how the second one finds what
  // the first stored.
  qmtest::CommandResult run() {
    return qmtest::runCommand({QM_HOST_EXE, "--headless", "--verbose", "--scene",
                               QM_SOURCE_DIR "/assets/scenes/framework.json", "--script",
                               QM_SOURCE_DIR "/assets/scripts/framework_remote.script", "--data-dir",
                               (home / "data").string(), "--config-dir", (home / "config").string(), "--cache-dir",
                               (home / "cache").string(), "--content-url", baseUrl, "--ca-file", caFile},
                              "", 100s);
  }

  qmtest::TempDir pack, state, home;
  int port = 0;
  std::string baseUrl, caFile;
};

} // namespace

TEST_F(FrameworkRemote, ThePictureAndTheBundleComeFromTheServerThenFromTheCache) {
  auto first = run();
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("/Canvas/Views/Home/Content/RemoteBundle/SamplePlanet(Clone)/Label text=\"Remote bundle\""),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.err.find("Do auto fit 512x256"), std::string::npos);
  // The stored ETag is what a later run can send to ask whether its copy is still current.
  for (const char* name : {"Animals1.jpeg", "SamplePlanet.qmbundle"})
    EXPECT_TRUE(std::filesystem::exists(Frelo::FreloHttpCache::BasePath(home / "cache", baseUrl + name) + ".etag"))
        << name;
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the binary contents of both files on
  // a mismatch.
  EXPECT_TRUE(qmtest::readFile(Frelo::FreloHttpCache::BasePath(home / "cache", baseUrl + "SamplePlanet.qmbundle") +
                               ".qmbundle") == qmtest::readFile(pack / "SamplePlanet.qmbundle"));
  EXPECT_TRUE(qmtest::readFile(Frelo::FreloHttpCache::BasePath(home / "cache", baseUrl + "Animals1.jpeg") + ".image") ==
              qmtest::readFile(pack / "Animals1.jpeg"));

  auto second = run();
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The scene looks the same whether its content was downloaded or cached, so only this log text,
  // matched to the letter, shows that the cache was used.
  EXPECT_NE(second.err.find("usar cache!!!"), std::string::npos) << second.err;
  EXPECT_NE(second.out.find("/Canvas/Views/Home/Content/RemoteBundle/SamplePlanet(Clone)/Label"), std::string::npos);
}
