#include "platform/core/settings.h"

#include "platform/core/log.h"
#include "platform/core/paths.h"

#include "support/test_support.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(Settings, StoresTypedValuesAndOverridesComeFirst) {
  qmtest::TempDir dir;
  auto file = dir / "settings.json";
  {
    qm::Settings s(file);
    s.load();
    EXPECT_FALSE(s.hasKey("Language"));
    s.setString("Language", "ES");
    s.setInt("Runs", 3);
    s.setOverride("ContentBaseUrl", "https://127.0.0.1/quillmere360/");
  }
  qm::Settings again(file);
  again.load();
  EXPECT_EQ(again.getString("Language"), "ES");
  EXPECT_EQ(again.getInt("Runs"), 3);
  EXPECT_EQ(again.getString("Runs", "x"), "x"); // a number is not a text
  EXPECT_FALSE(again.hasKey("ContentBaseUrl")); // overrides are never stored
  again.deleteKey("Language");
  EXPECT_EQ(again.getString("Language", "none"), "none");
}

TEST(Settings, AnUnreadableFileIsSetAsideNotFatal) {
  qmtest::TempDir dir;
  qmtest::writeFile(dir / "settings.json", "{\"Language\": \"E");
  qm::Settings s(dir / "settings.json");
  s.load();
  EXPECT_FALSE(s.hasKey("Language"));
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.json.unreadable"));
}

// An administrator's files for every user: the first that sets a key wins; the user's own value
// comes before them, an override before everything; they are read, never written.
TEST(Settings, SiteFilesComeAfterTheUsersOwnAndAreNeverWritten) {
  qmtest::TempDir dir;
  const std::string school = R"({"ContentBaseUrl": "https://school/quillmere360/", "Language": "EN"})";
  const std::string vendor =
      R"({"ContentBaseUrl": "https://vendor/quillmere360/", "CourseUrl": "https://vendor/course"})";
  qmtest::writeFile(dir / "school.json", school);
  qmtest::writeFile(dir / "vendor.json", vendor);
  qmtest::writeFile(dir / "broken.json", "{\"Language\": ");
  qm::CapturingLogSink log;
  qm::Settings s(dir / "user.json");
  s.load();
  s.loadSite({dir / "school.json", dir / "missing.json", dir / "broken.json", dir / "vendor.json"});
  EXPECT_TRUE(log.contains("broken.json are unreadable"));
  EXPECT_EQ(s.getString("ContentBaseUrl"), "https://school/quillmere360/");
  EXPECT_EQ(s.getString("CourseUrl"), "https://vendor/course");
  EXPECT_EQ(s.getString("Language"), "EN");
  s.setString("Language", "ES");
  EXPECT_EQ(s.getString("Language"), "ES");
  s.setOverride("ContentBaseUrl", "https://127.0.0.1/quillmere360/");
  EXPECT_EQ(s.getString("ContentBaseUrl"), "https://127.0.0.1/quillmere360/");
  s.deleteAll();
  EXPECT_EQ(s.getString("Language"), "EN");
  EXPECT_EQ(qmtest::readFile(dir / "school.json"), school);
  EXPECT_EQ(qmtest::readFile(dir / "user.json"), "{}\n");
}

// Site settings are looked for in every absolute folder of XDG_CONFIG_DIRS, in its order.
TEST(Settings, SiteFilesFollowTheConfigDirsList) {
  const char* before = std::getenv("XDG_CONFIG_DIRS");
  const std::string saved = before ? before : "";
  setenv("XDG_CONFIG_DIRS", "/srv/a::relative/b:/etc/xdg", 1);
  auto files = qm::Paths::defaults().siteSettings;
  unsetenv("XDG_CONFIG_DIRS");
  auto fallback = qm::Paths::defaults().siteSettings;
  if (before) setenv("XDG_CONFIG_DIRS", saved.c_str(), 1);
  EXPECT_EQ(files, (std::vector<std::filesystem::path>{"/srv/a/quillmere360/settings.json",
                                                       "/etc/xdg/quillmere360/settings.json"}));
  EXPECT_EQ(fallback, (std::vector<std::filesystem::path>{"/etc/xdg/quillmere360/settings.json"}));
}

// A writer killed at any moment leaves the file parseable, holding one of its complete versions.
TEST(Settings, SurviveAProcessKilledInTheMiddleOfAWrite) {
  qmtest::TempDir dir;
  auto file = dir / "settings.json";
  for (int round = 0; round < 5; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      qm::Settings s(file);
      std::string big(200000, 'x');
      for (int i = 0;; ++i) {
        s.setString("Counter", std::to_string(i));
        s.setString("Big", big + std::to_string(i)); // large writes widen the window
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + round * 17));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    qmtest::writeFile(dir / "settings.json.tmp999-1", "{\"Big\": \"half"); // one more leftover, surely
    qm::Settings s(file);
    s.load();
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.unreadable")) << "round " << round;
    if (s.hasKey("Big")) {
      EXPECT_EQ(s.getString("Big").size() >= 200000, true);
      EXPECT_TRUE(s.hasKey("Counter"));
    }
    // The temporary file of the killed write is gone after the load; nothing else is touched.
    qmtest::writeFile(dir / "settings.json.keep", "x");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("settings.json.tmp")) << entry.path();
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.json.keep"));
}
