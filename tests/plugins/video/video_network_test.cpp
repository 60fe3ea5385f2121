/*
 * Serves the clip and its MPEG-TS copy from a local nginx and loads them through the plugin over
 * HTTP, HTTPS and playlists. loads() turns one address into a yes or no by running frames until
 * the player answers, and the tests compare those results.
 */
#include "plugins/video/video_test_fixture.h"

#include "platform/net/network_config.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"

namespace {

class VideoNetworkThreads : public VideoPluginTest {
protected:
  VideoNetworkThreads() {
    std::filesystem::copy_file(clips.clip, server.root() / "clip.mp4");
    std::filesystem::copy_file(clips.segment, server.root() / "clip.ts");
  }
  // setCaFile is static, so a file set by one test would otherwise still be in force for the next.
  ~VideoNetworkThreads() override { qm::NetworkConfig::setCaFile(""); }

  // Exactly one answer; true for _OnLoad.
  bool loads(const std::string& url) {
    recorder->messages.clear();
    int32_t id = load(url);
    std::string ids = std::to_string(id);
    EXPECT_TRUE(until(id, [&] { return recorder->count("_OnLoad", ids) + recorder->count("_OnFailLoad", ids) > 0; }))
        << url;
    // Unloading and running one more frame lets a second answer come in before the total is
    // checked to be one.
    call("Unload", {qm::JavaValue(id)});
    frames(1);
    EXPECT_EQ(recorder->count("_OnLoad", ids) + recorder->count("_OnFailLoad", ids), 1u) << url;
    return recorder->count("_OnLoad", ids) == 1;
  }
  void playlist(const std::string& name, const std::string& segment) {
    qmtest::writeFile(server.root() / name, "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" +
                                                segment + "\n#EXT-X-ENDLIST\n");
  }

  const qmtest::TestCertificates& certs = qmtest::TestCertificates::get();
  // Stays below certs, which its initializer reads: members are built in the order they are
  // declared.
  qmtest::NginxServer server{{certs.localhost.cert, certs.localhost.key, "", std::chrono::seconds(120)}};
};

TEST_F(VideoNetworkThreads, PlaysOverHttpAndHttpsWithCheckedCertificates) {
  EXPECT_TRUE(loads(server.url("/clip.mp4")));
  EXPECT_FALSE(loads(server.url("/none.mp4")));
  // The server's authority is not trusted yet; FFmpeg would accept it unless told to check.
  EXPECT_FALSE(loads(server.tlsUrl("/clip.mp4")));
  // The same address loads once the authority is known, so the refusal above came from the
  // certificate.
  qm::NetworkConfig::setCaFile(certs.caFile.string());
  EXPECT_TRUE(loads(server.tlsUrl("/clip.mp4")));
}

TEST_F(VideoNetworkThreads, AServedPlaylistCannotReachLocalFiles) {
  // All three lists name the same segment. The first one loading shows that the list format is
  // accepted, so the others fail for where they point.
  playlist("remote.m3u8", server.url("/clip.ts"));
  playlist("local.m3u8", "file://" + clips.segment.string());
  playlist("bare.m3u8", clips.segment.string());
  EXPECT_TRUE(loads(server.url("/remote.m3u8")));
  EXPECT_FALSE(loads(server.url("/local.m3u8")));
  EXPECT_FALSE(loads(server.url("/bare.m3u8")));
}

} // namespace
