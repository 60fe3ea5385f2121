// videosManager against a real nginx over TLS (and scripted servers behind it or beside it for
// cut and unsized bodies): twelve pictures fetched at once, then a second start that only finds
// them; a failed picture fetched again at the next start; a video download with its pop-up and
// label, a cancel, and failed downloads that must leave no file under the final name.
#include "media/client_settings.h"
#include "media/media_download.h"
#include "media/content_manifest.h"
#include "media/request.h"
#include "media/videos_manager_test_scene.h"
#include "support/fault_server.h"
#include "support/media_fixtures.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"

#include <chrono>
#include <cstdlib>
#include <random>
#include <regex>

namespace {

// The folders are made first, since the content folder does not have to exist under the server's
// root.
void putFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  qmtest::writeFile(path, bytes);
}

// "N %" with 0 < N < 100: a transfer seen in the middle.
bool midway(const std::string& label) {
  // The whole label has to match, so the empty label before and after a transfer gives false and
  // the function can be polled at any time. "37 %" gives true; "0 %" and "100 %" give false, as
  // they do not show a transfer under way.
  std::smatch m;
  if (!std::regex_match(label, m, std::regex("([0-9]+) %"))) return false;
  const int n = std::stoi(m[1]);
  return n > 0 && n < 100;
}

// For an access log this is the number of requests served. A log not yet created counts as 0.
size_t lineCount(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return 0;
  const std::string text = qmtest::readFile(file);
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Picture name -> its bytes on the server: JPEG pictures of noise, `width` x width/2.
std::map<std::string, std::string> putPictures(const std::filesystem::path& folder, int width,
                                               const std::set<std::string>& skip = {}) {
  // A skipped picture is still made, kept in the map and given its seed; it is only not written.
  // Two calls with the same width therefore agree on every picture, whatever they skip, and a test
  // can compare one folder's files with another call's map.
  std::map<std::string, std::string> pictures;
  unsigned seed = 1;
  for (const auto& name : videosManager::defaultImageNames()) {
    pictures[name] = qmtest::jpegPicture(width, width / 2, seed++);
    if (!skip.count(name)) putFile(folder / (name + ".jpeg"), pictures[name]);
  }
  return pictures;
}

// The content pack's manifest for the files of `folder`.
void putManifest(const std::filesystem::path& folder) {
  // Call this after the last file is in place: sizes and hashes are taken from the folder as it is
  // now, and a file added later would not be listed.
  nlohmann::json files = nlohmann::json::array();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() == ContentManifest::kFileName) continue;
    // A braced list of pairs that start with a string becomes a JSON object, so each file adds one
    // object to the array.
    files.push_back({{"name", entry.path().filename().string()},
                     {"size", entry.file_size()},
                     {"sha256", *ContentManifest::sha256OfFile(entry.path())}});
  }
  putFile(folder / ContentManifest::kFileName, nlohmann::json{{"files", files}}.dump());
}

bool anyPartFile(const std::set<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".part"); });
}

// A 200 answer announcing 100000 bytes that sends 5000 and closes.
const std::string kCutAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 'x');

// The CA file is a setting of the whole process, so it is made once for the suite and cleared
// afterwards, or it would stay in force for suites that run later in the same program.
class VideosManagerServer : public VideosManagerTest {
protected:
  static void SetUpTestSuite() { HTTP::ClientSettings::setCaFile(qmtest::TestCertificates::get().caFile.string()); }
  static void TearDownTestSuite() { HTTP::ClientSettings::setCaFile(""); }

  // The text in `config` goes into the nginx configuration; the tests pass location blocks and an
  // access_log line through it.
  static qmtest::NginxServer::Options tls(const std::string& config = "") {
    const auto& certs = qmtest::TestCertificates::get();
    return {certs.localhost.cert, certs.localhost.key, config};
  }
};

class VideosManagerThreads : public VideosManagerServer {};

TEST_F(VideosManagerThreads, FirstStartFetchesTwelveAtOnceAndSecondStartOnlyChecks) {
  // Declared before the server so that it is destroyed after it: nginx writes its access log here.
  qmtest::TempDir logs;
  // Slow enough that all twelve transfers are seen in flight together.
  qmtest::NginxServer server(tls("    access_log " + (logs / "access.log").string() +
                                 ";\n    location /quillmere360/ { limit_rate 256k; }\n"));
  const auto pictures = putPictures(server.root() / "quillmere360", 1024);
  putManifest(server.root() / "quillmere360");
  const std::string base = server.tlsUrl("/quillmere360/");

  auto& m = build(base);
  frames(1);
  EXPECT_FALSE(m.internetPopUp->activeSelf());
  // The pictures wait for the manifest.
  ASSERT_TRUE(framesUntil([&] { return m.isDownloadingImages; }));
  EXPECT_TRUE(log.contains("Content manifest lists 12 files"));
  // A running transfer has its own .jpeg.part file, so twelve of them at one moment prove that the
  // transfers overlap. Fetched one after another, they would never reach that count.
  ASSERT_TRUE(qmtest::waitFor([&] {
    auto names = storedFiles();
    return std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".jpeg.part"); }) ==
           12;
  })) << "the twelve transfers did not run at once";
  EXPECT_FALSE(m.downloadImagesPopUp->activeSelf());

  ASSERT_TRUE(framesUntil([&] { return m.downloadingCompleteImages; }));
  // The frame that sees all twelve shows the pop-up; the next one hides it.
  EXPECT_TRUE(m.downloadImagesPopUp->activeSelf());
  EXPECT_FALSE(m.isDownloadingImages);
  // Each finished picture adds 100: 12 * 100 = 1200.
  EXPECT_EQ(m.completeProgress, 1200);
  frames(1);
  EXPECT_FALSE(m.downloadImagesPopUp->activeSelf());

  // Compared inside EXPECT_TRUE so that a failure prints the picture's name and not its binary
  // content.
  for (const auto& [name, bytes] : pictures) EXPECT_TRUE(qmtest::readFile(stored(name + ".jpeg")) == bytes) << name;
  EXPECT_FALSE(anyPartFile(storedFiles()));
  EXPECT_EQ(log.count("Added video " + base), 12u);
  // One request for the manifest and twelve for the pictures.
  EXPECT_EQ(lineCount(logs / "access.log"), 13u);

  // The counts below must belong to the second start alone.
  log.clear();
  auto& again = restart(base);
  ASSERT_TRUE(framesUntil([&] { return again.downloadingCompleteImages; }));
  EXPECT_TRUE(again.downloadImagesPopUp->activeSelf());
  // The messages are kept in log order, because the number in them has to rise by one with each
  // picture found, from 1 to 12.
  std::vector<std::string> exists;
  for (const auto& text : log.texts())
    if (text.starts_with("exists ")) exists.push_back(text);
  ASSERT_EQ(exists.size(), 12u);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(exists[n - 1], "exists " + std::to_string(n) + " images");
  for (const auto& name : videosManager::defaultImageNames())
    EXPECT_FALSE(MediaDownload::isRunning(again.storedPath(name, ".jpeg"))) << name;
  EXPECT_EQ(lineCount(logs / "access.log"), 14u); // the manifest only

  // A stored picture that is not the server's is found at the next start and fetched again.
  qmtest::writeFile(stored("Earth2.jpeg"), qmtest::jpegPicture(64, 32, 77));
  log.clear();
  auto& third = restart(base);
  ASSERT_TRUE(framesUntil([&] { return third.downloadingCompleteImages; }));
  EXPECT_TRUE(log.contains("Stored picture Earth2.jpeg is not the server's"));
  // Eleven of the twelve are accepted as stored; Earth2 is the one left out and fetched.
  EXPECT_EQ(log.count("exists "), 11u);
  EXPECT_TRUE(qmtest::readFile(stored("Earth2.jpeg")) == pictures.at("Earth2"));
}

// Soak: the twelve picture transfers at once, run after run from an empty store, every file the
// server's byte for byte, no part file left and no error logged; under ThreadSanitizer any race
// on the way fails the run. Runs: QM_SOAK_RUNS (50), within QM_SOAK_SECONDS of wall time (80).
TEST_F(VideosManagerThreads, SoakTwelveParallelPictureTransfersRunAfterRun) {
  qmtest::NginxServer server(tls());
  const auto pictures = putPictures(server.root() / "quillmere360", 512);
  putManifest(server.root() / "quillmere360");
  const std::string base = server.tlsUrl("/quillmere360/");
  // An unset or empty variable gives the fallback; text that is not a number counts as 0.
  auto setting = [](const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
  };
  const int runs = setting("QM_SOAK_RUNS", 50);
  // The time is looked at only between runs, so a run that has begun is finished even when the
  // budget runs out during it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(setting("QM_SOAK_SECONDS", 80));
  int done = 0;
  for (; done < runs && std::chrono::steady_clock::now() < end; ++done) {
    SCOPED_TRACE("run " + std::to_string(done));
    // Empties the store before the manager starts, so that every run has to fetch all twelve. In
    // the first run there is nothing to remove, which is not an error.
    for (const auto& [name, bytes] : pictures) std::filesystem::remove(stored(name + ".jpeg"));
    log.clear();
    // The first run builds the scene, later ones restart it over the same store.
    auto& m = done == 0 ? build(base) : restart(base);
    ASSERT_TRUE(framesUntil([&] { return m.downloadingCompleteImages; }));
    for (const auto& [name, bytes] : pictures) ASSERT_TRUE(qmtest::readFile(stored(name + ".jpeg")) == bytes) << name;
    ASSERT_FALSE(anyPartFile(storedFiles()));
    ASSERT_EQ(log.count("Added video " + base), 12u);
    for (const auto& line : log.lines()) ASSERT_NE(line.level, qm::LogLevel::Error) << line.text;
  }
  RecordProperty("runs", done);
  // With the default of 50 runs at least 10 must fit in the time; with QM_SOAK_RUNS=3 all 3 must.
  EXPECT_GE(done, std::min(runs, 10)) << "too few runs in the time budget";
}

// A manifest that names a picture twice, the second time with another size, would make that
// picture impossible to store; it is refused with a warning and the pictures arrive unchecked.
TEST_F(VideosManagerServer, AManifestNamingAFileTwiceDifferentlyIsRefusedAndThePicturesStillArrive) {
  qmtest::NginxServer server(tls());
  const auto folder = server.root() / "quillmere360";
  const auto pictures = putPictures(folder, 128);
  putManifest(folder);
  auto manifest = nlohmann::json::parse(qmtest::readFile(folder / ContentManifest::kFileName));
  for (auto entry : manifest["files"])
    if (entry["name"] == "Earth2.jpeg") {
      entry["size"] = entry["size"].get<uint64_t>() + 1;
      manifest["files"].push_back(entry);
      break;
    }
  putFile(folder / ContentManifest::kFileName, manifest.dump());

  auto& m = build(server.tlsUrl("/quillmere360/"));
  ASSERT_TRUE(framesUntil([&] { return m.downloadingCompleteImages; }));
  EXPECT_TRUE(log.contains("Content manifest refused: manifest entry 12 (Earth2.jpeg): the file is listed twice"));
  for (const auto& [name, bytes] : pictures) EXPECT_TRUE(qmtest::readFile(stored(name + ".jpeg")) == bytes) << name;
}

TEST_F(VideosManagerServer, FailedPictureIsNeverCountedAndIsFetchedAgainAtNextStart) {
  // Water3 comes through nginx from a server that cuts the body; Water4 is missing (404).
  qmtest::FaultServer cutter({qmtest::FaultServer::Script{kCutAnswer, {}, std::chrono::milliseconds(20)}});
  // The exact-match location takes only Water3 away from the served folder. The cutting server has
  // to exist first, because its port is written into this configuration.
  qmtest::NginxServer server(tls("    location = /quillmere360/Water3.jpeg { proxy_pass http://127.0.0.1:" +
                                 std::to_string(cutter.port()) + "; }\n"));
  // Neither folder gets a manifest, so this test also covers pictures fetched without one.
  putPictures(server.root() / "quillmere360", 256, {"Water4"});
  const auto pictures = putPictures(server.root() / "later" / "quillmere360", 256);

  auto& m = build(server.tlsUrl("/quillmere360/"));
  frames(1);
  // Twelve pictures less the two failures leave ten progress entries. Both failure messages are
  // awaited as well, so that nothing is still under way when the checks begin.
  ASSERT_TRUE(framesUntil([&] {
    return m.videosProgress.size() == 10 && log.contains("Picture Water3 was not downloaded") &&
           log.contains("Picture Water4 was not downloaded");
  }));
  // Further frames give the manager the chance to declare the set complete by mistake.
  frames(2);
  EXPECT_FALSE(m.downloadingCompleteImages);
  EXPECT_FALSE(m.downloadImagesPopUp->activeSelf());
  auto names = storedFiles();
  EXPECT_FALSE(names.count("Water3.jpeg"));
  EXPECT_FALSE(names.count("Water4.jpeg"));
  EXPECT_FALSE(anyPartFile(names));
  EXPECT_EQ(names.size(), 10u);

  log.clear();
  // Same store, but an address under which all twelve pictures are whole: ten are found and only
  // Water3 and Water4 remain to be fetched.
  auto& again = restart(server.tlsUrl("/later/quillmere360/"));
  ASSERT_TRUE(framesUntil([&] { return again.isDownloadingImages; }));
  EXPECT_EQ(log.count("exists "), 10u);
  EXPECT_FALSE(again.downloadingCompleteImages);
  ASSERT_TRUE(framesUntil([&] { return again.downloadingCompleteImages; }));
  EXPECT_TRUE(qmtest::readFile(stored("Water3.jpeg")) == pictures.at("Water3"));
  EXPECT_TRUE(qmtest::readFile(stored("Water4.jpeg")) == pictures.at("Water4"));
}

TEST_F(VideosManagerServer, VideoDownloadShowsProgressAndEndsThroughTheFrame) {
  // 3 MiB at 1 MiB a second takes about three seconds, long enough for frames to catch the label
  // between 0 and 100 %.
  qmtest::NginxServer server(tls("    location /quillmere360/ { limit_rate 1m; }\n"));
  const std::string video = qmtest::mp4Movie(3 * 1024 * 1024, 99);
  putFile(server.root() / "quillmere360" / "VideoEarth.mp4", video);
  // Starting as NotReachable keeps the start's picture transfers out, so the store holds only what
  // downloadVideo puts there. The two tests below need this too, as they expect an empty store.
  auto& m = build(server.tlsUrl("/quillmere360/"), qm::Reachability::NotReachable);
  frames(1);

  m.downloadVideo("VideoEarth");
  // Kept to show further down that a second call goes on with this same request instead of
  // starting another.
  auto request = m.Req;
  ASSERT_TRUE(request);
  frames(1);
  EXPECT_TRUE(m.downloadPopUp->activeSelf());
  ASSERT_TRUE(framesUntil([&] { return midway(m.ProgressText->text); }));
  EXPECT_TRUE(std::filesystem::exists(stored("VideoEarth.mp4.part")));
  EXPECT_FALSE(m.checkVideoExists("VideoEarth"));

  // A second request for the running video only shows its pop-up.
  m.downloadPopUp->setActive(false);
  m.downloadVideo("VideoEarth");
  EXPECT_EQ(m.Req, request);
  EXPECT_TRUE(m.downloadPopUp->activeSelf());

  ASSERT_TRUE(framesUntil([&] { return !m.downloadPopUp->activeSelf(); }));
  EXPECT_FALSE(m.isDownloading);
  EXPECT_EQ(m.progress.get(), "");
  // The progress value is cleared when the download ends, but the label on screen takes it over in
  // the next frame.
  frames(1);
  EXPECT_EQ(m.ProgressText->text, "");
  EXPECT_TRUE(m.checkVideoExists("VideoEarth"));
  EXPECT_TRUE(qmtest::readFile(stored("VideoEarth.mp4")) == video);
  EXPECT_FALSE(anyPartFile(storedFiles()));
  EXPECT_TRUE(log.contains("100"));
}

TEST_F(VideosManagerServer, CancelClearsAtOnceAndRemovesThePartFile) {
  // 8 MiB at 256 KiB a second would take about 32 seconds, so the cancel surely comes while the
  // transfer is running.
  qmtest::NginxServer server(tls("    location /quillmere360/ { limit_rate 256k; }\n"));
  putFile(server.root() / "quillmere360" / "VideoWater.mp4", qmtest::mp4Movie(8 * 1024 * 1024, 5));
  auto& m = build(server.tlsUrl("/quillmere360/"), qm::Reachability::NotReachable);
  frames(1);

  m.downloadVideo("VideoWater");
  ASSERT_TRUE(framesUntil([&] { return midway(m.progress.get()); }));
  ASSERT_TRUE(m.downloadPopUp->activeSelf());
  // No frame runs between this call and the checks after it: the cancel itself must clear the
  // progress, the label, the request and the pop-up.
  m.cancelDownload();
  EXPECT_TRUE(log.contains("Cancel in Manager"));
  EXPECT_EQ(m.progress.get(), "");
  EXPECT_EQ(m.ProgressText->text, "");
  EXPECT_FALSE(m.isDownloading);
  EXPECT_FALSE(m.Req);
  EXPECT_FALSE(m.downloadPopUp->activeSelf());

  // The cancel does not wait for the worker, so the store can be checked only once the transfer of
  // this file is no longer running. The frames after that would deliver a late completion.
  const std::string file = m.storedPath("VideoWater", ".mp4");
  ASSERT_TRUE(qmtest::waitFor([&] { return !MediaDownload::isRunning(file); }));
  frames(3);
  // The stopped worker's late completion changes nothing.
  EXPECT_FALSE(m.downloadingComplete);
  EXPECT_FALSE(m.downloadPopUp->activeSelf());
  EXPECT_TRUE(storedFiles().empty());
  // A cancel by the user is not reported as a failure.
  EXPECT_FALSE(log.contains("Video download failed"));
}

TEST_F(VideosManagerServer, FailedVideoDownloadsLeaveNoFileAndEndTheDownload) {
  qmtest::NginxServer server(tls());
  qmtest::FaultServer cut(std::vector<std::string>{kCutAnswer});
  // Without a Content-Length the body ends where the connection closes, so a whole body cannot be
  // told from a cut one; the download must fail.
  qmtest::FaultServer unsized(std::vector<std::string>{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nnot a video"});
  auto& m = build(server.tlsUrl("/quillmere360/"), qm::Reachability::NotReachable);
  frames(1);

  const struct {
    const char* what;
    std::string base;
  } cases[] = {
      {"not found", server.tlsUrl("/quillmere360/")},
      {"cut body", cut.url("/quillmere360/")},
      {"no content-length", unsized.url("/quillmere360/")},
  };
  // One manager goes through all three cases, which also shows that a failed download does not
  // block the next. The new address takes effect through the settings, without a restart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine->settings.setString(AppSettings::kContentBaseUrl, c.base);
    m.downloadVideo("VideoAnimals");
    ASSERT_TRUE(m.Req);
    ASSERT_TRUE(framesUntil([&] { return log.contains("Video download failed: VideoAnimals.mp4"); }));
    // The failure is logged before the state is checked; one more frame lets the manager close the
    // download and its pop-up.
    frames(1);
    EXPECT_FALSE(m.isDownloading);
    EXPECT_FALSE(m.downloadPopUp->activeSelf());
    EXPECT_FALSE(m.checkVideoExists("VideoAnimals"));
    EXPECT_TRUE(storedFiles().empty());
    // Each case waits for the same message, so a line left from the previous case would end the
    // next wait at once.
    log.clear();
  }
}

} // namespace
