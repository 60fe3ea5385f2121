// Two starts on one data folder: the headless host over the default scene, online against the
// local content server (tools/content_server.sh, HTTPS with its own CA). While a first run holds
// the folder, a second start on it ends at once with exit code 1 and "Quillmere 360 is already
// running with DATA-DIR", touching nothing; the first goes on and stores all twelve pictures
// whole. The first run reads its script from a pipe, so the second start comes while the first
// provably holds the folder (the test sees the lock taken) and before it has done anything else.
#include "integration/local_content_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char* const kPictures[] = {"Animals1", "Animals2", "Animals3", "Earth2", "Earth3", "Plants1",
                                 "Plants2",  "Plants3",  "Water1",   "Water2", "Water3", "Water4"};

// Whether another process holds the folder's lock now (a try of our own that is refused).
bool heldByAnother(const fs::path& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return refused;
}

class OneRunPerDataFolder : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(content.serve(1)); }

  qmtest::CommandResult runHost(const std::string& script, const std::string& config) {
    return qmtest::runCommand({QM_HOST_EXE, "--headless", "-v", "--script", script, "--data-dir",
                               (home / "data").string(), "--config-dir", (home / config).string(), "--cache-dir",
                               (home / ("cache-" + config)).string(), "--content-url", content.baseUrl(), "--ca-file",
                               content.caFile()},
                              "", 100s);
  }

  qmtest::LocalContentServer content;
  qmtest::TempDir home;
};

TEST_F(OneRunPerDataFolder, ASecondStartOnTheFolderEndsWithItsMessageAndTheFirstStoresEveryPicture) {
  const fs::path pipe = home / "first.script";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  qmtest::CommandResult first;
  std::thread firstRun([&] { first = runHost(pipe.string(), "config-1"); });
  struct Join {
    std::thread& t;
    fs::path pipe;
    ~Join() {
      // Should the test stop early, the first run still gets a script (and ends) instead of
      // waiting on the pipe.
      if (t.joinable()) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          (void)!::write(fd, "quit\n", 5);
          ::close(fd);
        }
        t.join(); // the run's own deadline ends it otherwise
      }
    }
  } join{firstRun, pipe};

  ASSERT_TRUE(qmtest::waitFor([&] { return heldByAnother(home / "data" / "quillmere.lock"); }, 30s))
      << "the first run never held the data folder";

  qmtest::writeFile(home / "second.script", "click /FirstMenu/TouchModeButton\nframes 10\n");
  const auto second = runHost((home / "second.script").string(), "config-2");
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_NE(second.err.find("Quillmere 360 is already running with " + (home / "data").string()), std::string::npos)
      << second.err;
  // It ended before its engine existed: no settings of its own, no scene, no transfer.
  EXPECT_FALSE(fs::exists(home / "config-2" / "settings.json"));
  EXPECT_EQ(second.err.find("quillmere360/"), std::string::npos) << second.err;

  std::string script = "click /FirstMenu/TouchModeButton\nframes 1\n";
  for (const char* name : kPictures) script += "wait-log Added video " + content.baseUrl() + name + ".jpeg\n";
  { std::ofstream(pipe) << script; }
  firstRun.join();

  EXPECT_EQ(first.exitCode, 0) << first.err.substr(first.err.size() > 4000 ? first.err.size() - 4000 : 0);
  EXPECT_EQ(first.err.find("[error]"), std::string::npos) << first.err;
  int stored = 0;
  for (const char* name : kPictures) {
    const std::string file = std::string(name) + ".jpeg";
    if (fs::exists(home / "data" / file) &&
        qmtest::readFile(home / "data" / file) == qmtest::readFile(content.pack() / file))
      ++stored;
  }
  EXPECT_EQ(stored, 12) << "of 12 pictures stored whole";
  for (const auto& entry : fs::directory_iterator(home / "data"))
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();

  // Once the first run has ended, the folder is free again.
  qmtest::writeFile(home / "third.script", "frames 1\n");
  const auto third = runHost((home / "third.script").string(), "config-1");
  EXPECT_EQ(third.exitCode, 0) << third.err;
}

} // namespace
