// An installation as a school's technician makes it: `cmake --install` into a fresh prefix, the
// installed copy run headless over its default scene with nothing of the build tree in its
// environment (then again after the prefix is moved), and the Debian package read back with
// dpkg-deb: its files, its dependencies, and a copy unpacked from it that runs; Debian's own
// checks (lintian) and AppStream's (appstreamcli) accept the package and its listing.
#include "host/settings_manual.h"
#include "support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The installed program, started in an empty folder with a minimal environment: its own HOME, a
// system PATH, and a site settings folder; sanitizer options pass through for the checked builds.
qmtest::CommandResult runInstalled(const fs::path& exe, const fs::path& home, const fs::path& site,
                                   std::vector<std::string> args, const std::string& input = "") {
  fs::create_directories(home);
  std::vector<std::string> argv = {"env",
                                   "-i",
                                   "-C",
                                   home.string(),
                                   "HOME=" + home.string(),
                                   "PATH=/usr/bin:/bin",
                                   "XDG_CONFIG_DIRS=" + site.string()};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
    if (const char* v = std::getenv(name)) argv.push_back(std::string(name) + "=" + v);
  argv.push_back(exe.string());
  argv.insert(argv.end(), args.begin(), args.end());
  return qmtest::runCommand(argv, input, std::chrono::seconds(90));
}

class Install : public ::testing::Test {
protected:
  void SetUp() override {
    // A site settings file points the content at a closed loopback port: the run must show it
    // read the file and must not wait on the network.
    port = qmtest::freeLoopbackPort();
    fs::create_directories(site / "quillmere360");
    qmtest::writeFile(site / "quillmere360/settings.json",
                      "{\"ContentBaseUrl\": \"http://127.0.0.1:" + std::to_string(port) + "/quillmere360/\"}\n");
  }

  // The default scene: the first menu, the touch mode's main menu, a quiz question read from the
  // installed package's database, and a download tried at the site's content server.
  void expectDefaultSceneRuns(const fs::path& prefix, const fs::path& home) {
    const std::string script = "expect-shown /FirstMenu\n"
                               "expect-text /FirstMenu/TouchModeButton/Label Modo táctil\n"
                               "click /FirstMenu/TouchModeButton\n"
                               "frames 1\n"
                               "expect-shown /PlainMenu/Canvas/MainMenu\n"
                               "click /PlainMenu/Canvas/MainMenu/QuizButton\n"
                               "click /PlainMenu/Canvas/Quiz/SelectQuizContainer/Unit1\n"
                               "expect-shown /PlainMenu/Canvas/Quiz/SelectAnswerContainer\n"
                               "dump\n"
                               "wait-log Cannot connect to 127.0.0.1:" +
                               std::to_string(port) + "\n";
    auto r = runInstalled(prefix / "bin/quillmere", home, site, {"--headless", "-v", "--script", "-"}, script);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "/PlainMenu/Canvas/Quiz/Counter text=\"Pregunta 1/10\"")) << r.out;
    EXPECT_TRUE(contains(r.err, "Directories: assets " + (prefix / "share/quillmere/assets").string() + ", package " +
                                    (prefix / "share/quillmere/package").string() + ", modules " +
                                    (prefix / "lib/quillmere").string() + ", data " +
                                    (home / ".local/share/quillmere360").string()))
        << r.err;
    EXPECT_TRUE(fs::exists(home / ".local/share/quillmere360/quillmere_quiz.db"));
    EXPECT_TRUE(contains(qmtest::readFile(home / ".config/quillmere360/settings.json"), "\"Language\": \"ES\""));
  }

  qmtest::TempDir dir;
  fs::path site = dir / "site";
  int port = 0;
};

TEST_F(Install, TheInstalledCopyRunsFromItsOwnPrefixWhereverItIsMoved) {
  const fs::path prefix = dir / "school/usr";
  auto installed = qmtest::runCommand({QM_CMAKE_EXE, "--install", QM_BINARY_DIR, "--prefix", prefix.string()});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  // Only what a run reads: the build's own rules and sources stay behind.
  EXPECT_TRUE(fs::exists(prefix / "share/quillmere/assets/scenes/main.json"));
  EXPECT_FALSE(fs::exists(prefix / "share/quillmere/assets/CMakeLists.txt"));
  EXPECT_FALSE(fs::exists(prefix / "share/quillmere/assets/quiz"));
  expectDefaultSceneRuns(prefix, dir / "home1");

  const fs::path moved = dir / "elsewhere/opt/quillmere";
  fs::create_directories(moved.parent_path());
  fs::rename(prefix, moved);
  expectDefaultSceneRuns(moved, dir / "home2");

  // What the desktop and man read; the desktop entry without even a hint (one main category).
  auto desktop =
      qmtest::runCommand({"desktop-file-validate", (moved / "share/applications/quillmere.desktop").string()});
  EXPECT_EQ(desktop.exitCode, 0) << desktop.out << desktop.err;
  EXPECT_EQ(desktop.out + desktop.err, "");
  for (int size : {48, 256}) {
    const std::string png = qmtest::readFile(
        moved / ("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/quillmere.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto byte = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(png[i])); };
    EXPECT_EQ(byte(18) << 8 | byte(19), size); // IHDR width
    EXPECT_EQ(byte(25), 6) << "RGBA, so the corners are transparent";
  }
  auto man = qmtest::runCommand({"gzip", "-dc", (moved / "share/man/man1/quillmere.1.gz").string()});
  ASSERT_EQ(man.exitCode, 0) << man.err;
  for (const char* part : {".SH \"SCRIPT LANGUAGE\"", ".SH \"EXIT STATUS\"", "expect\\-shown PATH",
                           "\\-\\-content\\-url", "quillmere 0", ".SH \"PUSH COMMAND\"", "\\fI\\,push devices",
                           "\\fB\\-\\-credentials\\fR FILE", "push\\-sender.json", "/usr/share/doc/quillmere/push.md"})
    EXPECT_TRUE(contains(man.out, part)) << part;
  // Every setting a user may pass with --set, each as an entry of the list.
  for (const auto& entry : SettingsManual::entries())
    EXPECT_TRUE(contains(man.out, ".TP\n" + entry.key + "\n")) << entry.key;
}

TEST_F(Install, TheDebianPackageHoldsTheInstallationAndNamesWhatItNeeds) {
  auto made = qmtest::runCommand(
      {QM_CPACK_EXE, "-G", "DEB", "--config", std::string(QM_BINARY_DIR) + "/CPackConfig.cmake", "-B", dir.str()}, "",
      std::chrono::seconds(120));
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  fs::path deb;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << made.out;

  auto fields = qmtest::runCommand({"dpkg-deb", "-f", deb.string(), "Package", "Version", "Section", "Depends"});
  ASSERT_EQ(fields.exitCode, 0) << fields.err;
  EXPECT_TRUE(contains(fields.out, "Package: quillmere\n")) << fields.out;
  EXPECT_TRUE(contains(fields.out, "Section: education\n")) << fields.out;
  // Found in the binaries by dpkg-shlibdeps, and those the program opens by name.
  for (const char* dependency :
       {"libc6", "libsqlite3-0", "libcurl4", "libssl3", "libmosquitto1", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0",
        "libavcodec", "libturbojpeg0", "fonts-dejavu-core", "libgl1", "ca-certificates"})
    EXPECT_TRUE(contains(fields.out, dependency)) << dependency << " missing from " << fields.out;

  // No maintainer script: the modules are private, so there is no ldconfig to run.
  auto control = qmtest::runCommand({"dpkg-deb", "--info", deb.string()});
  ASSERT_EQ(control.exitCode, 0) << control.err;
  for (const char* script : {"preinst", "postinst", "prerm", "postrm"})
    EXPECT_FALSE(contains(control.out, std::string(" ") + script + "\n") ||
                 contains(control.out, std::string(" ") + script + " "))
        << control.out;

  auto listing = qmtest::runCommand({"dpkg-deb", "--contents", deb.string()});
  ASSERT_EQ(listing.exitCode, 0) << listing.err;
  for (const char* file :
       {"./usr/bin/quillmere", "./usr/share/quillmere/assets/scenes/main.json",
        "./usr/share/quillmere/package/quillmere_quiz.db", "./usr/share/applications/quillmere.desktop",
        "./usr/share/icons/hicolor/256x256/apps/quillmere.png", "./usr/share/man/man1/quillmere.1.gz",
        "./usr/lib/quillmere/window.so", "./usr/lib/quillmere/plugin-video.so",
        "./usr/lib/quillmere/plugin-video.classes", "./usr/share/doc/quillmere/copyright",
        "./usr/share/doc/quillmere/changelog.Debian.gz", "./usr/share/doc/quillmere/deploy.md",
        "./usr/share/doc/quillmere/push.md", "./usr/share/metainfo/example.quillmere.quillmere360.metainfo.xml",
        "./usr/share/lintian/overrides/quillmere"})
    EXPECT_TRUE(contains(listing.out, std::string(file) + "\n")) << file;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(contains(line, " ./usr/")) << "outside /usr: " << line;
    EXPECT_FALSE(contains(line, "CMakeLists.txt") || contains(line, ".cmake") || contains(line, ".sql")) << line;
    // Programs are executable; the modules in lib are shared objects, which Debian has 0644.
    if (line[0] == '-' && contains(line, "./usr/bin/")) {
      EXPECT_EQ(line.substr(0, 10), "-rwxr-xr-x") << line;
    }
    if (line[0] == '-' && contains(line, "./usr/lib/")) {
      EXPECT_EQ(line.substr(0, 10), "-rw-r--r--") << line;
    }
  }

  // A copy unpacked from the package is an installation of its own.
  const fs::path root = dir / "unpacked";
  auto unpacked = qmtest::runCommand({"dpkg-deb", "-x", deb.string(), root.string()});
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
  auto version = runInstalled(root / "usr/bin/quillmere", dir / "home", site, {"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  // The package's version is the program's and Debian's revision; the changelog names it.
  auto packageVersion = qmtest::runCommand({"dpkg-deb", "-f", deb.string(), "Version"});
  ASSERT_TRUE(contains(packageVersion.out, "-")) << packageVersion.out;
  EXPECT_EQ(version.out, "quillmere " + packageVersion.out.substr(0, packageVersion.out.rfind('-')) + "\n");
  auto changelog = qmtest::runCommand({"gzip", "-dc", (root / "usr/share/doc/quillmere/changelog.Debian.gz").string()});
  EXPECT_TRUE(
      changelog.out.starts_with("quillmere (" + packageVersion.out.substr(0, packageVersion.out.size() - 1) + ") "))
      << changelog.out;
  expectDefaultSceneRuns(root / "usr", dir / "home");

  // Debian's checks: any error, warning or information lintian has is a failure, unless the
  // package's override file lists it, and each override there says why just above it. A
  // sanitizer build is never packaged and is not hardened (its own checks replace glibc's).
  std::vector<std::string> lintian = {
      "lintian", "--display-info", "--fail-on", "error,warning,info", "--tag-display-limit", "0"};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  lintian.insert(lintian.end(), {"--suppress-tags", "hardening-no-bindnow,hardening-no-fortify-functions"});
#endif
  lintian.push_back(deb.string());
  auto lint = qmtest::runCommand(lintian, "", std::chrono::seconds(120));
  EXPECT_EQ(lint.exitCode, 0) << lint.out << lint.err;
  std::istringstream findings(lint.out);
  for (std::string line; std::getline(findings, line);)
    EXPECT_FALSE(line.starts_with("E:") || line.starts_with("W:") || line.starts_with("I:")) << line;
  std::istringstream overrides(qmtest::readFile(root / "usr/share/lintian/overrides/quillmere"));
  bool reason = false;
  for (std::string line; std::getline(overrides, line);) {
    if (line.starts_with("#")) {
      reason = line.size() > 2;
    } else if (line.empty()) {
      reason = false;
    } else {
      EXPECT_TRUE(reason) << "an override without its reason: " << line;
    }
  }

  // AppStream's checks of the listing, the desktop entry and the icon it names, as a software
  // centre reads them; without the network, for the listing's addresses are the publisher's.
  auto listingCheck = qmtest::runCommand({"appstreamcli", "validate-tree", "--explain", "--no-net", root.string()});
  EXPECT_EQ(listingCheck.exitCode, 0) << listingCheck.out << listingCheck.err;
  for (const char* severity : {"\nE: ", "\nW: "})
    EXPECT_FALSE(contains("\n" + listingCheck.out, severity)) << listingCheck.out;
  auto metainfo =
      qmtest::runCommand({"appstreamcli", "validate", "--explain", "--no-net",
                          (root / "usr/share/metainfo/example.quillmere.quillmere360.metainfo.xml").string()});
  EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out << metainfo.err;
  for (const char* severity : {"\nE: ", "\nW: "}) EXPECT_FALSE(contains("\n" + metainfo.out, severity)) << metainfo.out;
}

} // namespace
