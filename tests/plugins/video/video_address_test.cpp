/*
 * Runs a table of addresses through VideoAddress::resolve with /pkg as the package folder, and
 * compares each result with the FFmpeg URL and the network flag expected for it. Accepted and
 * refused addresses share the table and the loop. The protocol lists for network and local
 * playback are checked at the end.
 */
#include "plugins/video/video_address.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(VideoAddress, ResolvesEachKindAndRefusesTheRest) {
  struct Case {
    std::string address, url;
    bool network;
  };
  // The last row passes its length because a plain literal would stop at the NUL: 11 characters of
  // path, the NUL and 4 more make 16.
  const Case cases[] = {
      {"apk://video.mp4", "file:/pkg/video.mp4", false},
      {"apk://clips/./earth.mp4", "file:/pkg/clips/earth.mp4", false},
      {"file:///data/VideoEarth.mp4", "file:/data/VideoEarth.mp4", false},
      {"file://localhost/data/a b.mp4", "file:/data/a b.mp4", false},
      {"/data/VideoEarth.mp4", "file:/data/VideoEarth.mp4", false},
      {"/data/concat:x|y.mp4", "file:/data/concat:x|y.mp4", false}, // a name, not a protocol
      {"http://127.0.0.1:8080/v.mp4", "http://127.0.0.1:8080/v.mp4", true},
      {"HTTPS://example.org/V.mp4", "https://example.org/V.mp4", true},
      // Refused: leaving the package, relative files, other FFmpeg protocols, bare names.
      {"apk://", "", false},
      {"apk://../secret.mp4", "", false},
      {"apk://clips/../../secret.mp4", "", false},
      {"apk:///etc/passwd", "", false},
      {"file://data/v.mp4", "", false},
      {"concat:/a.mp4|/b.mp4", "", false},
      {"subfile,,start,0,end,0,,:/etc/passwd", "", false},
      {"rtmp://example.org/live", "", false},
      {"video.mp4", "", false},
      {std::string("/data/v.mp4\0.txt", 16), "", false},
  };
  for (const Case& c : cases) {
    const auto a = VideoAddress::resolve(c.address, "/pkg");
    // An empty url marks a refused row. A refusal must carry an error text and a success must not.
    EXPECT_EQ(a.ok(), !c.url.empty()) << c.address;
    EXPECT_EQ(a.ok(), a.error().empty()) << c.address;
    if (!a) continue;
    EXPECT_EQ(a->url, c.url) << c.address;
    EXPECT_EQ(a->network, c.network) << c.address;
  }
  // Without a package folder an apk address has nothing to resolve against.
  EXPECT_FALSE(VideoAddress::resolve("apk://video.mp4", "").ok());
  // Network addresses never get the file protocol, so nothing they lead to opens a local file.
  EXPECT_STREQ(VideoAddress::protocolWhitelist(true), "http,https,tls,tcp");
  EXPECT_STREQ(VideoAddress::protocolWhitelist(false), "file");
}

} // namespace
