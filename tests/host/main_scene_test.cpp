// The default scene played end to end by the headless host: the scripts beside this file drive
// the touch mode, the language choice and a restart that keeps it; the stored settings file is
// read between runs. Each test has its own data, config and cache directories.
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class MainScene : public ::testing::Test {
protected:
  qmtest::CommandResult run(const std::string& script) {
    return qmtest::runCommand({QM_HOST_EXE, "--headless", "--script", script, "--data-dir", (dir / "data").string(),
                               "--config-dir", (dir / "config").string(), "--cache-dir", (dir / "cache").string()});
  }
  static std::string hostScript(const std::string& name) { return std::string(QM_SOURCE_DIR) + "/tests/host/" + name; }
  std::string storedLanguage() {
    auto doc = nlohmann::json::parse(qmtest::readFile(dir / "config" / "settings.json"), nullptr, false);
    return doc.is_object() && doc.contains("Language") ? doc["Language"].get<std::string>() : "<none>";
  }
  qmtest::TempDir dir;
};

TEST_F(MainScene, TouchModePanelsOpenAndCloseAndTheFirstStartStoresSpanish) {
  auto r = run(hostScript("touch_mode.script"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(storedLanguage(), "ES");
}

TEST_F(MainScene, EnglishChosenInTheSettingsIsUsedAtOnceAndKeptOnTheNextStart) {
  auto first = run(hostScript("language_switch.script"));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(storedLanguage(), "EN");
  auto second = run(hostScript("language_kept.script"));
  EXPECT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(storedLanguage(), "ES");
}

TEST_F(MainScene, TheTourDemoRunsAndDumpsTheTouchMode) {
  auto r = run(std::string(QM_SOURCE_DIR) + "/assets/scripts/tour.script");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("/FirstMenu/TouchModeButton/Label text=\"Modo táctil\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/PlainMenu/MenuEarth/Title text=\"La Tierra\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/PlainMenu/Canvas/MainMenu/EarthButton/Label text=\"The Earth\""), std::string::npos) << r.out;
}

} // namespace
