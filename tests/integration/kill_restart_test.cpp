// Nothing stored is lost or left half-written when the application is killed. The headless host
// runs the default scene over a script that keeps one kind of write busy — the language
// setting, a quiz mark, the twelve pictures' downloads, a video's download — and is killed with
// SIGKILL at a random moment of a run, again and again; after each kill the files are checked
// before the next start:
//   the settings file reads and holds one of the two languages;
//   the quiz database passes PRAGMA integrity_check and reads (the mark is there or not);
//   no file under a final name is partial: each is the pack's, byte for byte (size and SHA-256);
// and a last run without a kill fetches what is missing.
// Kills land uniformly over one uninterrupted run's length (measured first, and again by each
// round that ends before its kill). Rounds per case:
// QM_KILL_ROUNDS (100), within QM_KILL_SECONDS of wall time per case (40); the test command's
// long run raises both.
#include "media/content_manifest.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kTools = QM_SOURCE_DIR "/tools/";
const char* const kPictures[] = {"Animals1", "Animals2", "Animals3", "Earth2", "Earth3", "Plants1",
                                 "Plants2",  "Plants3",  "Water1",   "Water2", "Water3", "Water4"};

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Starts argv with output to a file; kills it with SIGKILL after `killAfter` (never when
// negative). Returns the exit status, or -SIGKILL when killed.
int runAndMaybeKill(const std::vector<std::string>& argv, const fs::path& log, std::chrono::milliseconds killAfter,
                    std::chrono::seconds deadline = 120s) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1000;
  const auto start = Clock::now();
  const auto killAt = killAfter.count() >= 0 ? start + killAfter : start + deadline;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (Clock::now() >= killAt) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string sha256(const fs::path& file) { return ContentManifest::sha256OfFile(file).value_or("?"); }

class KillRestart : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    pack_ = new qmtest::TempDir;
    state_ = new qmtest::TempDir;
    const auto made = qmtest::runCommand({"env", "QM_CONTENT_PACK_EXE=" QM_CONTENT_PACK_EXE, "bash",
                                          kTools + "make_content_pack.sh", "--picture-size", "1024x512", "--video-size",
                                          "256x128", "--seconds", "4", "--fps", "10", pack_->str()},
                                         "", 180s);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    port_ = qmtest::freeLoopbackPort();
    const auto started = server({"start", pack_->str()});
    ASSERT_EQ(started.exitCode, 0) << started.err;
    std::istringstream lines(started.out);
    std::getline(lines, baseUrl_);
    std::getline(lines, caFile_);
  }
  static void TearDownTestSuite() {
    server({"stop"});
    delete pack_;
    delete state_;
  }
  static qmtest::CommandResult server(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env",
                                     "QM_CONTENT_SERVER_DIR=" + state_->str(),
                                     "QM_CONTENT_SERVER_PORT=" + std::to_string(port_),
                                     "QM_CONTENT_SERVER_LIFETIME=600",
                                     "bash",
                                     kTools + "content_server.sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return qmtest::runCommand(argv, "", 60s);
  }

  fs::path writeScript(const std::string& name, const std::string& text) {
    const fs::path file = home / name;
    std::ofstream(file) << text;
    return file;
  }
  std::vector<std::string> host(const fs::path& script, bool online) {
    std::vector<std::string> argv = {QM_HOST_EXE,
                                     "--headless",
                                     "-v",
                                     "--script",
                                     script.string(),
                                     "--data-dir",
                                     (home / "data").string(),
                                     "--config-dir",
                                     (home / "config").string(),
                                     "--cache-dir",
                                     (home / "cache").string()};
    if (online) argv.insert(argv.end(), {"--content-url", baseUrl_, "--ca-file", caFile_});
    else argv.push_back("--offline");
    return argv;
  }

  // One uninterrupted run to time the kills by, then kill rounds, each followed by `check`.
  // `beforeRound` may take stored files away so that every round has writing to do.
  void killRounds(const std::vector<std::string>& argv, const std::function<void()>& check,
                  const std::function<void(std::mt19937&)>& beforeRound = nullptr) {
    const fs::path log = home / "run.log";
    const auto t0 = Clock::now();
    ASSERT_EQ(runAndMaybeKill(argv, log, -1ms), 0) << qmtest::readFile(log);
    auto span = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0);
    check();
    const int rounds = envInt("QM_KILL_ROUNDS", 100);
    const auto budget = std::chrono::seconds(envInt("QM_KILL_SECONDS", 40));
    std::mt19937 random(static_cast<unsigned>(envInt("QM_KILL_SEED", 360)));
    const auto end = Clock::now() + budget;
    int done = 0, killed = 0;
    for (; done < rounds && Clock::now() < end; ++done) {
      if (beforeRound) beforeRound(random);
      std::uniform_int_distribution<long> at(0, span.count() * 3 / 4); // later runs are warmer, so quicker
      const auto started = Clock::now();
      const int status = runAndMaybeKill(argv, log, std::chrono::milliseconds(at(random)));
      killed += status == -SIGKILL ? 1 : 0;
      // A run that ended before its kill is a fresh measure of a run's length: the machine's load
      // changes during the rounds, and kills timed by a slow first run would mostly come too late.
      if (status == 0) span = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
      ASSERT_TRUE(status == -SIGKILL || status == 0) << "status " << status << "\n" << qmtest::readFile(log);
      SCOPED_TRACE("after round " + std::to_string(done));
      check();
      if (HasFatalFailure()) return;
    }
    RecordProperty("rounds", done);
    RecordProperty("killed", killed);
    RecordProperty("run_ms", static_cast<int>(span.count()));
    EXPECT_GE(done, std::min(rounds, 10)) << "too few rounds in the time budget";
    EXPECT_GT(killed, done / 2) << "most rounds must end by a kill";
  }

  // Every file under a final name in the data folder is the pack's; returns how many there are.
  int checkStoredFromPack(const std::vector<std::string>& names) {
    int stored = 0;
    for (const auto& name : names) {
      const fs::path file = home / "data" / name;
      if (!fs::exists(file)) continue;
      ++stored;
      EXPECT_EQ(fs::file_size(file), fs::file_size(pack_->path() / name)) << name << " is partial";
      EXPECT_EQ(sha256(file), sha256(pack_->path() / name)) << name << " is not the pack's";
    }
    return stored;
  }

  qmtest::TempDir home;
  static qmtest::TempDir* pack_;
  static qmtest::TempDir* state_;
  static int port_;
  static std::string baseUrl_, caFile_;
};

qmtest::TempDir* KillRestart::pack_ = nullptr;
qmtest::TempDir* KillRestart::state_ = nullptr;
int KillRestart::port_ = 0;
std::string KillRestart::baseUrl_, KillRestart::caFile_;

TEST_F(KillRestart, LanguageWriteLeavesOneOfTheTwoValues) {
  std::string script = "click /FirstMenu/TouchModeButton\nclick /PlainMenu/Canvas/MainMenu/SettingsButton\nframes 1\n";
  for (int i = 0; i < 60; ++i)
    script += "click /PlainMenu/Canvas/Settings/MainSettings/EnglishToggle\nframes 1\n"
              "click /PlainMenu/Canvas/Settings/MainSettings/SpanishToggle\nframes 1\n";
  const auto argv = host(writeScript("language.script", script), false);
  killRounds(argv, [&] {
    const auto text = qmtest::readFile(home / "config/settings.json");
    const auto json = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(json.is_object()) << "the settings file does not read: " << text;
    ASSERT_TRUE(json.contains("Language")) << text;
    const auto language = json["Language"];
    EXPECT_TRUE(language == "ES" || language == "EN") << text;
  });
}

TEST_F(KillRestart, QuizMarkLeavesASoundDatabase) {
  std::string script =
      "click /FirstMenu/TouchModeButton\nframes 2\nclick /PlainMenu/Canvas/MainMenu/QuizButton\nframes 2\n";
  for (int unit = 1; unit <= 3; ++unit) {
    script += "click /PlainMenu/Canvas/Quiz/SelectQuizContainer/Unit" + std::to_string(unit) + "\nframes 1\n";
    script += "click /PlainMenu/Canvas/Quiz/SelectAnswerContainer/Answer2\nwait 2.1\n"
              "click /PlainMenu/Canvas/Quiz/BackButton\nframes 1\n";
  }
  const auto argv = host(writeScript("quiz.script", script), false);
  const fs::path db = home / "data/quillmere_quiz.db";
  killRounds(argv, [&] {
    if (!fs::exists(db)) return; // killed before the working copy was installed
    const auto check = qmtest::runCommand({"sqlite3", db.string(), "PRAGMA integrity_check;"});
    EXPECT_EQ(check.out, "ok\n") << check.err;
    const auto marks =
        qmtest::runCommand({"sqlite3", db.string(), "SELECT count(*) FROM quiz WHERE Answered IS NOT NULL;"});
    EXPECT_EQ(marks.exitCode, 0) << marks.err;
  });
}

TEST_F(KillRestart, PictureDownloadsNeverLeaveAPartialPictureAndTheNextStartFetchesTheRest) {
  std::string script = "click /FirstMenu/TouchModeButton\nframes 1\n";
  for (const char* name : kPictures) script += std::string("wait-log quillmere360/") + name + ".jpeg\n";
  const auto argv = host(writeScript("pictures.script", script), true);
  std::vector<std::string> names;
  for (const char* name : kPictures) names.push_back(std::string(name) + ".jpeg");
  killRounds(
      argv, [&] { checkStoredFromPack(names); },
      [&](std::mt19937& random) {
        for (const auto& name : names)
          if (random() % 2) fs::remove(home / "data" / name);
      });
  for (const auto& name : names) fs::remove(home / "data" / name);
  ASSERT_EQ(runAndMaybeKill(argv, home / "last.log", -1ms), 0) << qmtest::readFile(home / "last.log");
  EXPECT_EQ(checkStoredFromPack(names), 12);
}

TEST_F(KillRestart, VideoDownloadNeverLeavesAPartialVideoAndTheNextStartFetchesIt) {
  const std::string script = "click /FirstMenu/TouchModeButton\nframes 1\n"
                             "click /PlainMenu/Canvas/MainMenu/EarthButton\n"
                             "click /PlainMenu/MenuEarth/VideoButton\n"
                             "click /PlainMenu/MenuEarth/VideoPopUp/YesButton\n"
                             "wait-log Onload 1\n";
  const auto argv = host(writeScript("video.script", script), true);
  const std::vector<std::string> names = {"VideoEarth.mp4"};
  killRounds(
      argv, [&] { checkStoredFromPack(names); }, [&](std::mt19937&) { fs::remove(home / "data/VideoEarth.mp4"); });
  fs::remove(home / "data/VideoEarth.mp4");
  ASSERT_EQ(runAndMaybeKill(argv, home / "last.log", -1ms), 0) << qmtest::readFile(home / "last.log");
  EXPECT_EQ(checkStoredFromPack(names), 1);
}

} // namespace
