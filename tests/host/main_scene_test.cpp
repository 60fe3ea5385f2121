// The default scene played end to end by the headless host: the scripts beside this file drive
// the touch mode, the language choice and a restart that keeps it; the stored settings file is
// read between runs; a stored topic video plays on the real video plugin, in both modes. Each test has its own
// data, config and cache directories, and runs offline (the video library fetches nothing).
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class MainScene : public ::testing::Test {
protected:
  qmtest::CommandResult run(const std::string& script) {
    return qmtest::runCommand({QM_HOST_EXE, "--headless", "--script", script, "--data-dir", (dir / "data").string(),
                               "--config-dir", (dir / "config").string(), "--cache-dir", (dir / "cache").string(),
                               "--offline"});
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

TEST_F(MainScene, AStoredTopicVideoPlaysToItsEndOnTheRealPlayerAndIsDeletedInTheSettings) {
  std::filesystem::create_directories(dir / "data");
  auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "testsrc=size=256x128:rate=10:duration=0.5", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                  (dir / "data" / "VideoEarth.mp4").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  auto r = run(hostScript("stored_video.script"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "VideoEarth.mp4"));
}

TEST_F(MainScene, APictureNotStoredAndAnAddressNoProgramOpensAreToldToTheChild) {
  auto r = qmtest::runCommand({"/usr/bin/env", "PATH=" + (dir / "no-programs").string(), QM_HOST_EXE, "--headless",
                               "--script", hostScript("quiet_failures.script"), "--data-dir", (dir / "data").string(),
                               "--config-dir", (dir / "config").string(), "--cache-dir", (dir / "cache").string(),
                               "--offline"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("rror"), std::string::npos) << "a picture not downloaded yet is no error: " << r.err;
}

TEST_F(MainScene, DragsAloneBringEveryBannerIntoViewAndNoTurnIsCarriedOver) {
  std::filesystem::create_directories(dir / "data");
  // Videos as long as the topic videos, so every timed banner comes up; tiny, so they decode at once.
  for (const char* name : {"VideoEarth", "VideoWater", "VideoFlower", "VideoAnimals"}) {
    auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                    "testsrc=size=64x32:rate=2:duration=64", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                    (dir / "data" / (std::string(name) + ".mp4")).string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  qmtest::writeFile(dir / "data/Earth2.jpeg",
                    qmtest::readFile(std::string(QM_SOURCE_DIR) + "/tests/host/tiny_panorama.jpeg"));
  auto r = run(hostScript("banners_by_drag.script"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(MainScene, TheHeadsetModeIsDrivenByGazeAloneAndLeadsBackToTheTouchMode) {
  std::filesystem::create_directories(dir / "data");
  auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "testsrc=size=256x128:rate=10:duration=0.5", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                  (dir / "data" / "VideoWater.mp4").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  auto r = run(hostScript("headset_mode.script"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(MainScene, TheTouchCameraComesBackWithTheTouchModeAndExplorersKeepTheirViewpoint) {
  std::filesystem::create_directories(dir / "data");
  qmtest::writeFile(dir / "data/Earth2.jpeg",
                    qmtest::readFile(std::string(QM_SOURCE_DIR) + "/tests/host/tiny_panorama.jpeg"));
  auto r = run(hostScript("views_after_modes.script"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Quitting with a video loaded and playing (the script's end, then "quit" in the middle of one):
// the players end before the texture registry and the other statics, so the process exits 0.
TEST_F(MainScene, QuittingWhileAStoredVideoPlaysEndsCleanly) {
  std::filesystem::create_directories(dir / "data");
  auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "testsrc=size=256x128:rate=10:duration=5", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                  (dir / "data" / "VideoEarth.mp4").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string play = "click /FirstMenu/TouchModeButton\nclick /PlainMenu/PopUps/InternetPopUp/CloseButton\n"
                           "click /PlainMenu/Canvas/MainMenu/EarthButton\nclick /PlainMenu/MenuEarth/VideoButton\n"
                           "click /PlainMenu/MenuEarth/VideoPopUp/YesButton\nwait-log Onload 1\nframes 5\n";
  for (const std::string& end : {std::string(), std::string("quit\nframes 5\n")}) {
    qmtest::writeFile(dir / "quit.script", play + end);
    auto r = run((dir / "quit.script").string());
    EXPECT_EQ(r.exitCode, 0) << end << r.err;
  }
}

// Every label of the touch mode fits its box and keeps clear of the others, in both languages:
// the layout tour checks each view (expect-layout), after the no-internet pop-up of an offline
// start, with every picture and video stored.
TEST_F(MainScene, EveryViewOfTheTouchModeIsLaidOutCleanlyInBothLanguages) {
  const std::string tiny = qmtest::readFile(hostScript("tiny_panorama.jpeg"));
  std::filesystem::create_directories(dir / "data");
  for (const char* picture : {"Earth2", "Earth3", "Water1", "Water2", "Water3", "Water4", "Plants1", "Plants2",
                              "Plants3", "Animals1", "Animals2", "Animals3"})
    qmtest::writeFile(dir / "data" / (std::string(picture) + ".jpeg"), tiny);
  auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "testsrc=size=128x64:rate=10:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                  (dir / "data" / "VideoEarth.mp4").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  for (const char* video : {"VideoWater", "VideoFlower", "VideoAnimals"})
    std::filesystem::copy_file(dir / "data" / "VideoEarth.mp4", dir / "data" / (std::string(video) + ".mp4"));

  const std::string start =
      "click /FirstMenu/TouchModeButton\nframes 1\nexpect-layout\nclick /PlainMenu/PopUps/InternetPopUp/CloseButton\n";
  const std::string english =
      "click /PlainMenu/Canvas/MainMenu/SettingsButton\nclick /PlainMenu/Canvas/Settings/MainSettings/EnglishToggle\n"
      "click /PlainMenu/Canvas/Settings/BackButton\n";
  const std::string tour = qmtest::readFile(hostScript("layout_tour.script"));
  for (const std::string& language : {std::string(), english}) {
    SCOPED_TRACE(language.empty() ? "Spanish" : "English");
    std::filesystem::remove(dir / "config" / "settings.json");
    qmtest::writeFile(dir / "tour.script", start + language + tour);
    auto r = run((dir / "tour.script").string());
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 6000 ? r.err.size() - 6000 : 0);
  }
}

TEST_F(MainScene, TheTourDemoRunsAndDumpsTheTouchMode) {
  auto r = run(std::string(QM_SOURCE_DIR) + "/assets/scripts/tour.script");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("/FirstMenu/TouchModeButton/Label text=\"Modo táctil\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/PlainMenu/MenuEarth/Title text=\"La Tierra\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/PlainMenu/Canvas/MainMenu/EarthButton/Label text=\"The Earth\""), std::string::npos) << r.out;
}

} // namespace
