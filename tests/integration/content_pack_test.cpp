// The content pack and the local content server as demos run them: the generator's pictures
// decode at the asked size with the colours of their topic and a restart marker each MCU row,
// show their subject where the viewer first looks and close up at the 360° seam, the videos are
// H.264 with sound for the asked length, the manifest names every file and each passes the checks
// downloads make, a second run is skipped and a repaint gives the same bytes; the server script
// serves the pack byte for byte over TLS to a client that trusts its CA (curl and our own fetch),
// refuses plain HTTP and clients without the CA, and fails clearly when nginx cannot take its port.
#include "media/content_manifest.h"
#include "media/media_file_check.h"
#include "platform/net/jpeg_band_decoder.h"
#include "platform/net/picture_decoder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>

namespace {

using namespace std::chrono_literals;

const std::string kTools = QM_SOURCE_DIR "/tools/";
constexpr int kWidth = 512, kHeight = 256;

const char* const kPictures[] = {"Animals1", "Animals2", "Animals3", "Earth2", "Earth3", "Plants1",
                                 "Plants2",  "Plants3",  "Water1",   "Water2", "Water3", "Water4"};
const char* const kVideos[] = {"VideoEarth", "VideoWater", "VideoFlower", "VideoAnimals"};

qmtest::CommandResult makePack(const std::string& dir) {
  return qmtest::runCommand({"env", "QM_CONTENT_PACK_EXE=" QM_CONTENT_PACK_EXE, "bash", kTools + "make_content_pack.sh",
                             "--picture-size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--video-size",
                             "256x128", "--seconds", "2", "--fps", "10", dir},
                            "", 120s);
}

class ContentPack : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    pack = new qmtest::TempDir;
    const auto r = makePack(pack->str());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  static void TearDownTestSuite() {
    delete pack;
    pack = nullptr;
  }
  static qmtest::TempDir* pack;
};

qmtest::TempDir* ContentPack::pack = nullptr;

enum class Ground { Green, Blue, Sand, White, Grey };

bool isA(Ground g, int r, int gr, int b) {
  switch (g) {
  case Ground::Green: return gr > r + 20 && gr > b + 20;
  case Ground::Blue: return b > r + 40 && b >= gr;
  case Ground::Sand: return r > b + 40 && r > 120;
  case Ground::White: return std::min({r, gr, b}) > 200;
  case Ground::Grey: return std::max({r, gr, b}) - std::min({r, gr, b}) < 35 && std::max({r, gr, b}) < 215;
  }
  return false;
}

TEST_F(ContentPack, PicturesDecodeWithSkyAndTheGroundOfTheirTopic) {
  struct Case {
    const char* name;
    Ground ground;
    double share; // of the pixels below the horizon
  };
  const Case cases[] = {
      {"Animals1", Ground::Sand, 0.8}, {"Animals2", Ground::Green, 0.7}, {"Animals3", Ground::Green, 0.8},
      {"Earth2", Ground::Green, 0.7},  {"Earth3", Ground::Sand, 0.8},    {"Plants1", Ground::Green, 0.8},
      {"Plants2", Ground::Green, 0.8}, {"Plants3", Ground::Green, 0.7},  {"Water1", Ground::Green, 0.8},
      {"Water2", Ground::Green, 0.8},  {"Water3", Ground::Sand, 0.8},    {"Water4", Ground::White, 0.8},
  };
  ASSERT_EQ(std::size(cases), std::size(kPictures));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = qmtest::readFile(pack->path() / (std::string(c.name) + ".jpeg"));
    const auto t = qm::PictureDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(t->width(), kWidth);
    ASSERT_EQ(t->height(), kHeight);
    ASSERT_EQ(t->format(), qm::TextureFormat::RGB24);
    // A restart marker begins every row of MCUs (16 pixel rows), so the viewer decodes it in two
    // bands without reading any coded data twice.
    const auto splits =
        qm::JpegBandDecoder::restartSplits(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(splits.size(), static_cast<size_t>(kHeight / 16 - 2));
    const auto& p = t->pixels();
    auto at = [&](int x, int y, int ch) { return static_cast<int>(p[(static_cast<size_t>(y) * kWidth + x) * 3 + ch]); };

    long r = 0, g = 0, b = 0;
    for (int x = 0; x < kWidth; ++x) r += at(x, 0, 0), g += at(x, 0, 1), b += at(x, 0, 2);
    EXPECT_GT(b / kWidth, 180) << "top row is not sky blue";
    EXPECT_GT(b / kWidth, r / kWidth + 100);
    EXPECT_GT(b / kWidth, g / kWidth + 40);

    int matching = 0, total = 0;
    long seam = 0;
    for (int y = kHeight / 2 + 8; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x, ++total) matching += isA(c.ground, at(x, y, 0), at(x, y, 1), at(x, y, 2));
    }
    for (int y = 0; y < kHeight; ++y) {
      for (int ch = 0; ch < 3; ++ch) seam += std::abs(at(0, y, ch) - at(kWidth - 1, y, ch));
    }
    EXPECT_GE(static_cast<double>(matching) / total, c.share);
    EXPECT_LT(seam / (3.0 * kHeight), 12) << "the left and right edges do not meet";
  }
  EXPECT_EQ(qmtest::readFile(pack->path() / "test.txt").substr(0, 13), "Quillmere 360");
}

// The viewer first faces the middle of the picture (longitude 180°): what the caption speaks
// of is there, and a picture turned the wrong way round fails.
TEST_F(ContentPack, PicturesShowTheirSubjectWhereTheViewerFirstLooks) {
  struct Case {
    const char* name;
    const char* what;
    double longitude;      // degrees; 180 straight ahead, 0 behind
    double fromDeg, toDeg; // elevation band, degrees above the horizon
    Ground colour;
    double share;
  };
  const Case cases[] = {
      {"Animals1", "the water hole", 180, -10, -3, Ground::Blue, 0.3},
      {"Earth2", "the mountain", 180, 3, 12, Ground::Grey, 0.5},
      {"Earth3", "the rock arch", 180, 3, 12, Ground::Sand, 0.4},
      {"Water2", "the river", 180, -10, -3, Ground::Blue, 0.35},
      {"Water3", "the sea", 180, -10, -3, Ground::Blue, 0.9},
      {"Water3", "the beach behind", 0, -10, -3, Ground::Sand, 0.9},
      {"Water4", "the iceberg", 180, 3, 12, Ground::White, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.what);
    const std::string bytes = qmtest::readFile(pack->path() / (std::string(c.name) + ".jpeg"));
    const auto t = qm::PictureDecoder::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const auto& p = t->pixels();
    const int x0 = static_cast<int>((c.longitude - 10) / 360 * kWidth + kWidth) % kWidth;
    const int y0 = static_cast<int>(kHeight / 2 - c.toDeg / 180 * kHeight);
    const int y1 = static_cast<int>(kHeight / 2 - c.fromDeg / 180 * kHeight);
    int matching = 0, total = 0;
    for (int y = y0; y < y1; ++y) {
      for (int k = 0; k < kWidth * 20 / 360; ++k, ++total) {
        const size_t i = (static_cast<size_t>(y) * kWidth + (x0 + k) % kWidth) * 3;
        matching += isA(c.colour, p[i], p[i + 1], p[i + 2]);
      }
    }
    EXPECT_GE(static_cast<double>(matching) / total, c.share);
  }
}

TEST_F(ContentPack, VideosAreH264WithSoundForTheirLength) {
  for (const char* name : kVideos) {
    SCOPED_TRACE(name);
    const auto r = qmtest::runCommand(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height:format=duration", "-of",
         "default=noprint_wrappers=1", (pack->path() / (std::string(name) + ".mp4")).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("codec_name=h264\ncodec_type=video\nwidth=256\nheight=128"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("codec_name=aac\ncodec_type=audio"), std::string::npos) << r.out;
    const auto at = r.out.find("duration=");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NEAR(std::stod(r.out.substr(at + 9)), 2.0, 0.15) << r.out;
  }
}

// The third banner of the water video ("Saving water", 45 to 60 s) has its scene: a garden tap
// runs into a bucket below the banner and is turned off by 50 s. The frames at 1 fps, as the
// tool paints them for the encoder; the stream is 0.4 m long at 3 m, so the picture is large.
TEST(ContentVideos, TheWaterVideoTurnsItsTapOffWhileTheSavingWaterBannerIsUp) {
  constexpr int w = 1024, h = 512;
  const auto r = qmtest::runCommand(
      {QM_CONTENT_PACK_EXE, "frames", "VideoWater", "--size", "1024x512", "--fps", "1", "--seconds", "53"}, "", 120s);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t frameBytes = static_cast<size_t>(w) * h * 3;
  ASSERT_EQ(r.out.size(), 53 * frameBytes);
  // Where the water falls: longitude 228–229°, 17–20° below the horizon.
  auto runningShare = [&](int second) {
    const uint8_t* f = reinterpret_cast<const uint8_t*>(r.out.data()) + second * frameBytes;
    int blue = 0, total = 0;
    for (int y = h / 2 + 17 * h / 180; y < h / 2 + 20 * h / 180; ++y)
      for (int x = 228 * w / 360; x < 229 * w / 360; ++x, ++total) {
        const uint8_t* p = f + (static_cast<size_t>(y) * w + x) * 3;
        blue += isA(Ground::Blue, p[0], p[1], p[2]);
      }
    return static_cast<double>(blue) / total;
  };
  const struct {
    int second;
    bool running;
  } cases[] = {{10, true}, {44, true}, {46, true}, {51, false}, {52, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    if (c.running) EXPECT_GT(runningShare(c.second), 0.6);
    else EXPECT_LT(runningShare(c.second), 0.05);
  }
}

// What the application checks before it stores a download: every file of the pack passes, and
// the manifest beside them names each with its size and hash.
TEST_F(ContentPack, ManifestListsEveryFileAndEveryFilePassesTheDownloadChecks) {
  const auto parsed = ContentManifest::parse(qmtest::readFile(pack->path() / ContentManifest::kFileName));
  ASSERT_TRUE(parsed) << parsed.error();
  const ContentManifest& manifest = *parsed;
  std::vector<std::string> files = {"test.txt"};
  for (const char* name : kPictures) files.push_back(std::string(name) + ".jpeg");
  for (const char* name : kVideos) files.push_back(std::string(name) + ".mp4");
  EXPECT_EQ(manifest.size(), files.size());
  for (const auto& name : files) {
    SCOPED_TRACE(name);
    const auto* entry = manifest.find(name);
    ASSERT_NE(entry, nullptr);
    const auto matches = ContentManifest::check(pack->path() / name, *entry);
    EXPECT_TRUE(matches.ok()) << matches.error();
    const auto passes = MediaFileCheck::check(pack->path() / name, name);
    EXPECT_TRUE(passes.ok()) << passes.error();
  }
}

TEST_F(ContentPack, SecondRunIsSkippedAndARepaintIsTheSameBytes) {
  const auto before = std::filesystem::last_write_time(pack->path() / "VideoWater.mp4");
  const auto again = makePack(pack->str());
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("up to date"), std::string::npos) << again.out;
  EXPECT_EQ(std::filesystem::last_write_time(pack->path() / "VideoWater.mp4"), before);

  qmtest::TempDir other;
  const auto r = qmtest::runCommand(
      {QM_CONTENT_PACK_EXE, "pictures", other.str(), "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* name : kPictures) {
    const std::string file = std::string(name) + ".jpeg";
    EXPECT_TRUE(qmtest::readFile(other / file) == qmtest::readFile(pack->path() / file)) << file;
  }
}

// The interface's sprites and thumbnails ship in assets/textures/ui; the tool makes them again
// byte for byte, so a change to the tool that is not written back there shows here.
TEST(ContentSprites, ShippedSpritesAreWhatTheToolMakes) {
  qmtest::TempDir out;
  const auto r = qmtest::runCommand({QM_CONTENT_PACK_EXE, "sprites", out.str()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::filesystem::path shipped = QM_SOURCE_DIR "/assets/textures/ui";
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(out.path())) {
    ++files;
    const auto name = e.path().filename();
    EXPECT_TRUE(qmtest::readFile(shipped / name) == qmtest::readFile(e.path()))
        << name << " differs: run make_content_pack sprites assets/textures/ui";
  }
  EXPECT_EQ(files, std::distance(std::filesystem::directory_iterator(shipped), std::filesystem::directory_iterator()))
      << "assets/textures/ui holds files the tool no longer makes";
}

// The server script with its state in a temporary directory, on a free port, stopping by
// itself after two minutes should a test die before its teardown.
class ContentServer : public ContentPack {
protected:
  void SetUp() override { port = qmtest::freeLoopbackPort(); }
  void TearDown() override { server({"stop"}); }

  qmtest::CommandResult server(const std::vector<std::string>& args, const qmtest::TempDir* dir = nullptr) {
    std::vector<std::string> argv = {"env",
                                     "QM_CONTENT_SERVER_DIR=" + (dir ? dir : &state)->str(),
                                     "QM_CONTENT_SERVER_PORT=" + std::to_string(port),
                                     "QM_CONTENT_SERVER_LIFETIME=120",
                                     "bash",
                                     kTools + "content_server.sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return qmtest::runCommand(argv, "", 60s);
  }
  qmtest::CommandResult curl(std::vector<std::string> args) {
    args.insert(args.begin(), {"curl", "-sS", "--max-time", "10"});
    return qmtest::runCommand(args, "", 30s);
  }

  qmtest::TempDir state;
  qmtest::TempDir scratch;
  int port = 0;
};

TEST_F(ContentServer, ServesThePackOverTlsToWhoTrustsItsCa) {
  const auto started = server({"start", pack->str()});
  ASSERT_EQ(started.exitCode, 0) << started.err;
  const std::string base = "https://localhost:" + std::to_string(port) + "/quillmere360/";
  const std::string ca = state.str() + "/ca.pem";
  EXPECT_EQ(started.out, base + "\n" + ca + "\n");
  // Starting again, and asking, give the same answer without a second server.
  EXPECT_EQ(server({"start", pack->str()}).out, started.out);
  EXPECT_EQ(server({"url"}).out, base + "\n");

  for (const char* file : {"Water1.jpeg", "VideoEarth.mp4", "test.txt"}) {
    const auto got = curl({"--fail", "--cacert", ca, "-o", (scratch / file).string(), base + file});
    ASSERT_EQ(got.exitCode, 0) << file << got.err;
    EXPECT_TRUE(qmtest::readFile(scratch / file) == qmtest::readFile(pack->path() / file)) << file;
  }
  // The address by number is in the certificate too.
  EXPECT_EQ(curl({"--fail", "--cacert", ca, "-o", "/dev/null",
                  "https://127.0.0.1:" + std::to_string(port) + "/quillmere360/test.txt"})
                .exitCode,
            0);
  // A range, as players ask for one, sized by Content-Length.
  const auto range = curl({"--cacert", ca, "-r", "100-199", "-D", "-", "-o", "/dev/null", base + "VideoEarth.mp4"});
  EXPECT_NE(range.out.find("206 Partial Content"), std::string::npos) << range.out;
  EXPECT_NE(range.out.find("Content-Length: 100\r\n"), std::string::npos) << range.out;
  EXPECT_NE(curl({"--fail", "--cacert", ca, "-o", "/dev/null", base + "Nothing.jpeg"}).exitCode, 0);

  // Our own client, trusting the CA through the same flag the application has.
  const auto fetched =
      qmtest::runCommand({QM_HOST_EXE, "fetch", "--ca-file", ca, base + "Plants2.jpeg", (scratch / "p.jpeg").string()});
  EXPECT_EQ(fetched.exitCode, 0) << fetched.err;
  EXPECT_TRUE(qmtest::readFile(scratch / "p.jpeg") == qmtest::readFile(pack->path() / "Plants2.jpeg"));

  // Without the CA, and over plain HTTP, nothing is served.
  EXPECT_EQ(curl({"-o", "/dev/null", base + "test.txt"}).exitCode, 60);
  const auto plain = curl({"http://127.0.0.1:" + std::to_string(port) + "/quillmere360/test.txt"});
  EXPECT_NE(plain.exitCode, 0);
  EXPECT_EQ(plain.out, "");

  ASSERT_EQ(server({"stop"}).exitCode, 0);
  EXPECT_EQ(server({"stop"}).exitCode, 0);
  EXPECT_NE(server({"url"}).exitCode, 0);
  EXPECT_EQ(curl({"--cacert", ca, "-o", "/dev/null", base + "test.txt"}).exitCode, 7) << "still listening";
}

TEST_F(ContentServer, StartFailsClearlyWhenThePortIsTaken) {
  ASSERT_EQ(server({"start", pack->str()}).exitCode, 0);
  qmtest::TempDir otherState;
  const auto second = server({"start", pack->str()}, &otherState);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_NE(second.err.find("nginx could not start"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("Address already in use"), std::string::npos) << second.err;
  EXPECT_EQ(server({"stop"}, &otherState).exitCode, 0);
}

} // namespace
