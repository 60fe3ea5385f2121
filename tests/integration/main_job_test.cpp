// The README's main job as scripts/run.sh runs it, headless: the default scene with the guided
// tour, against tools/content_server.sh's nginx on loopback (HTTPS, its own CA file) serving a
// content pack made by tools/make_content_pack.sh (small pictures and videos, made once). A first
// start stores the twelve pictures after reading the manifest and logs no error; a second start
// finds them all. Beside it, the ends of a run and the data folder's hard cases on the same
// road: a stop signal while the pictures are on their way, an offline start, a disk that fills
// during a video download.
#include "integration/local_content_server.h"
#include "support/nginx_server.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kTools = QM_SOURCE_DIR "/tools/";
const char* const kPictures[] = {"Animals1", "Animals2", "Animals3", "Earth2", "Earth3", "Plants1",
                                 "Plants2",  "Plants3",  "Water1",   "Water2", "Water3", "Water4"};

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::string tail(const std::string& text) { return text.substr(text.size() > 4000 ? text.size() - 4000 : 0); }

class MainJob : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    pack = new qmtest::TempDir;
    const auto made = qmtest::runCommand({"env", "QM_CONTENT_PACK_EXE=" QM_CONTENT_PACK_EXE, "bash",
                                          kTools + "make_content_pack.sh", "--picture-size", "512x256", "--video-size",
                                          "256x128", "--seconds", "4", "--fps", "10", pack->str()},
                                         "", 120s);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  }
  static void TearDownTestSuite() {
    delete pack;
    pack = nullptr;
  }
  void startServer() {
    const auto started = content.start(pack->path());
    ASSERT_EQ(started.exitCode, 0) << started.err;
    baseUrl = content.baseUrl();
    caFile = content.caFile();
  }
  std::string accessLog() const {
    const fs::path log = content.state() / "access.log";
    return fs::exists(log) ? qmtest::readFile(log) : std::string();
  }

  // The host's command line as scripts/run.sh makes it (plus -v, for the information lines).
  std::vector<std::string> hostArgs(const std::string& script) const {
    return {QM_HOST_EXE,
            "--headless",
            "-v",
            "--script",
            script,
            "--scene",
            QM_SOURCE_DIR "/assets/scenes/main.json",
            "--data-dir",
            data.str(),
            "--config-dir",
            (home / "config").string(),
            "--cache-dir",
            (home / "cache").string(),
            "--content-url",
            baseUrl,
            "--ca-file",
            caFile};
  }
  std::string script(const std::string& name, const std::string& text) const {
    qmtest::writeFile(home / name, text);
    return (home / name).string();
  }
  int storedPictures() const {
    int n = 0;
    for (const char* name : kPictures)
      if (fs::exists(data / (std::string(name) + ".jpeg"))) ++n;
    return n;
  }
  bool anyPartFile() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data.path(), ec))
      if (entry.path().extension() == ".part") return true;
    return false;
  }

  static qmtest::TempDir* pack;
  qmtest::LocalContentServer content; // serves the suite's pack, or a copy of it
  qmtest::TempDir home, data;
  std::string baseUrl, caFile;
};

qmtest::TempDir* MainJob::pack = nullptr;

TEST_F(MainJob, TheTourStoresTheTwelvePicturesAfterTheManifestAndASecondStartFindsThemAll) {
  startServer();
  const auto first = qmtest::runCommand(hostArgs(QM_SOURCE_DIR "/assets/scripts/tour.script"), "", 100s);
  ASSERT_EQ(first.exitCode, 0) << tail(first.err);
  EXPECT_EQ(storedPictures(), 12) << tail(first.err);
  EXPECT_FALSE(anyPartFile());
  EXPECT_NE(first.err.find("[info] Content manifest lists 17 files"), std::string::npos) << tail(first.err);
  EXPECT_EQ(count(first.err, "[info] Added video " + baseUrl), 12u);
  EXPECT_NE(first.err.find("[info] Pictures: 12 of 12 stored"), std::string::npos);
  EXPECT_EQ(count(first.err, "[error]"), 0u) << tail(first.err);
  // The tour went on after the pictures: its last stop is the main menu again.
  EXPECT_NE(first.out.find("/PlainMenu/Canvas/MainMenu/EarthButton/Label text=\"La Tierra\""), std::string::npos);

  const size_t picturesServed = count(accessLog(), ".jpeg HTTP/1.1\" 200");
  EXPECT_EQ(picturesServed, 12u);
  const auto second = qmtest::runCommand(hostArgs(QM_SOURCE_DIR "/assets/scripts/tour.script"), "", 100s);
  ASSERT_EQ(second.exitCode, 0) << tail(second.err);
  for (int n = 1; n <= 12; ++n)
    EXPECT_NE(second.err.find("[info] exists " + std::to_string(n) + " images\n"), std::string::npos) << n;
  EXPECT_NE(second.err.find("[info] Pictures: 12 of 12 stored"), std::string::npos);
  EXPECT_EQ(count(second.err, "[error]"), 0u) << tail(second.err);
  EXPECT_EQ(count(accessLog(), ".jpeg HTTP/1.1\""), picturesServed) << "a stored picture was fetched again";
}

// SIGTERM and SIGINT while the twelve pictures come slowly: the run ends as a closed window
// does, with exit status 0, one "cancelled" line at most per transfer and no error; what was
// not stored leaves no part file, and the next start fetches it.
TEST_F(MainJob, AStopSignalDuringTheTransfersEndsTheRunCleanly) {
  const auto& certs = qmtest::TestCertificates::get();
  qmtest::NginxServer slow(
      {certs.localhost.cert, certs.localhost.key, "    location /quillmere360/ { limit_rate 2k; }\n"});
  fs::create_directories(slow.root() / "quillmere360");
  for (const auto& entry : fs::directory_iterator(pack->path()))
    fs::copy_file(entry.path(), slow.root() / "quillmere360" / entry.path().filename());
  baseUrl = slow.tlsUrl("/quillmere360/");
  caFile = certs.caFile.string();
  const std::string wait = script("wait.script", "click /FirstMenu/TouchModeButton\nwait-log Pictures:\n");

  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    // The host in the background; the signal once the manifest is read and the pictures run.
    std::string command =
        "\"$@\" >/dev/null 2>\"$LOG\" & pid=$!\n"
        "for i in $(seq 300); do grep -q 'Content manifest lists' \"$LOG\" && break; sleep 0.05; done\n"
        "sleep 0.5; kill -" +
        std::to_string(signal) +
        " $pid; start=$(date +%s%N); wait $pid; code=$?\n"
        "echo \"$code $(( ($(date +%s%N) - start) / 1000000 ))\"\n";
    std::vector<std::string> argv = {"env", "LOG=" + (home / "host.log").string(), "bash", "-c", command, "host"};
    const auto host = hostArgs(wait);
    argv.insert(argv.end(), host.begin(), host.end());
    const auto r = qmtest::runCommand(argv, "", 100s);
    const std::string log = qmtest::readFile(home / "host.log");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int code = -1, milliseconds = -1;
    std::istringstream(r.out) >> code >> milliseconds;
    EXPECT_EQ(code, 0) << tail(log);
    RecordProperty(signal == SIGTERM ? "sigterm_to_exit_ms" : "sigint_to_exit_ms", milliseconds);
    EXPECT_NE(log.find("[info] Asked to stop: quitting"), std::string::npos) << tail(log);
    EXPECT_NE(log.find("[info] Shut down"), std::string::npos) << tail(log);
    EXPECT_EQ(count(log, "[error]"), 0u) << tail(log);
    EXPECT_EQ(count(log, "Unhandled Exception"), 0u);
    const size_t cancelled = count(log, ": cancelled\n");
    EXPECT_GE(cancelled, 1u) << "no transfer was running at the signal";
    EXPECT_LE(cancelled + static_cast<size_t>(storedPictures()), 12u) << tail(log);
    EXPECT_FALSE(anyPartFile());
  }
}

// --offline makes no connection, even for a video the user asks for; a validator's temporary
// file that a kill left behind is swept at the start.
TEST_F(MainJob, AnOfflineStartFetchesNothingAndSweepsAKilledValidatorWrite) {
  startServer();
  fs::create_directories(data.path());
  const fs::path leftover = data / "VideoEarth.mp4.validator.tmp4242-17";
  qmtest::writeFile(leftover, "\"half an etag");
  const std::string video = script("video.script", "click /FirstMenu/TouchModeButton\n"
                                                   "frames 2\n"
                                                   "expect-shown /PlainMenu/PopUps/InternetPopUp\n"
                                                   "click /PlainMenu/Canvas/MainMenu/EarthButton\n"
                                                   "click /PlainMenu/MenuEarth/VideoButton\n"
                                                   "click /PlainMenu/MenuEarth/VideoPopUp/YesButton\n"
                                                   "sleep 0.5\n"
                                                   "frames 5\n"
                                                   "expect-hidden /PlainMenu/VideoEarth\n");
  auto args = hostArgs(video);
  args.push_back("--offline");
  const auto r = qmtest::runCommand(args, "", 60s);
  EXPECT_EQ(r.exitCode, 0) << tail(r.err);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_NE(r.err.find("[info] Removed " + leftover.string() + " left by an interrupted write"), std::string::npos)
      << tail(r.err);
  EXPECT_NE(r.err.find("[warning] Offline: video VideoEarth is not stored and is not fetched"), std::string::npos)
      << tail(r.err);
  // content_server.sh's own readiness check (curl) is the only visitor.
  std::istringstream visits(accessLog());
  for (std::string line; std::getline(visits, line);)
    EXPECT_NE(line.find("\"curl/"), std::string::npos) << "an offline run reached the server: " << line;
  EXPECT_EQ(storedPictures(), 0);
  EXPECT_FALSE(fs::exists(data / "VideoEarth.mp4.part"));
}

// The data folder on a 1 MiB tmpfs (its own mount namespace): the pictures fit, the Earth video
// (made 4 MiB larger by a "free" box, the manifest told) does not. Its download fails naming the
// cause, and the part file is removed, so the full disk is given back.
TEST_F(MainJob, AFullDiskDuringAVideoDownloadSaysSoAndFreesThePart) {
  if (qmtest::runCommand({"unshare", "-Urm", "true"}).exitCode != 0) GTEST_SKIP() << "no user and mount namespaces";
  startServer();
  // A copy of the pack whose Earth video ends in a 4 MiB "free" box (players skip it); its
  // manifest states the grown file, or the download would rightly refuse it.
  const auto grown = qmtest::runCommand(
      {"python3", "-c",
       "import hashlib,json,shutil,sys\n"
       "p=sys.argv[2]; shutil.copytree(sys.argv[1],p)\n"
       "with open(p+'/VideoEarth.mp4','ab') as f: f.write((4*2**20+8).to_bytes(4,'big')+b'free'+bytes(4*2**20))\n"
       "m=json.load(open(p+'/manifest.json'))\n"
       "for e in m['files']:\n"
       "  if e['name']=='VideoEarth.mp4':\n"
       "    b=open(p+'/VideoEarth.mp4','rb').read(); e['size']=len(b); e['sha256']=hashlib.sha256(b).hexdigest()\n"
       "json.dump(m,open(p+'/manifest.json','w'))\n",
       pack->str(), (home / "pack").string()});
  ASSERT_EQ(grown.exitCode, 0) << grown.err;
  content.stop();
  const auto started = content.start(home / "pack");
  ASSERT_EQ(started.exitCode, 0) << started.err;

  const std::string video = script("video.script", "click /FirstMenu/TouchModeButton\n"
                                                   "wait-log Pictures:\n"
                                                   "click /PlainMenu/Canvas/MainMenu/EarthButton\n"
                                                   "click /PlainMenu/MenuEarth/VideoButton\n"
                                                   "click /PlainMenu/MenuEarth/VideoPopUp/YesButton\n"
                                                   "wait-log Video download failed\n"
                                                   "frames 2\n"
                                                   "expect-hidden /PlainMenu/PopUps/DownloadPopUp\n");
  fs::create_directories(data.path());
  std::vector<std::string> argv = {"unshare",
                                   "-Urm",
                                   "bash",
                                   "-c",
                                   "mount -t tmpfs -o size=1m tmpfs \"$DATA\" && \"$@\"; code=$?; ls -a \"$DATA\"; "
                                   "df -k \"$DATA\" | tail -1; exit $code",
                                   "host"};
  const auto host = hostArgs(video);
  argv.insert(argv.end(), host.begin(), host.end());
  argv.insert(argv.begin(), {"env", "DATA=" + data.str()});
  const auto r = qmtest::runCommand(argv, "", 100s);
  EXPECT_EQ(r.exitCode, 0) << tail(r.err);
  EXPECT_NE(r.err.find("Pictures: 12 of 12 stored"), std::string::npos) << tail(r.err);
  std::smatch failed;
  const std::string err = r.err;
  ASSERT_TRUE(std::regex_search(err, failed, std::regex("\\[error\\] Video download failed: VideoEarth: ([^\n]*)")))
      << tail(r.err);
  EXPECT_NE(failed[1].str().find("No space left on device"), std::string::npos) << failed[1];
  RecordProperty("message", failed[1].str());
  // What the tmpfs held at the end (listed inside its namespace): no part, no video.
  EXPECT_EQ(r.out.find("VideoEarth.mp4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Water4.jpeg"), std::string::npos) << r.out;
}

} // namespace
