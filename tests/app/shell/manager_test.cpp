// The mode controller over the default scene: the start (first menu, screen awake, language
// default) and the three mode operations with the panels each leaves shown.
#include "tests/app/shell/manager_test_scene.h"

#include "platform/render/audio_source.h"
#include "platform/ui/text.h"

#include <functional>
#include <vector>

namespace {

const std::vector<std::string> kTouchPanels = {
    "/PlainMenu/Canvas/MainMenu", "/PlainMenu/MenuEarth", "/PlainMenu/MenuWater", "/PlainMenu/MenuPlants",
    "/PlainMenu/MenuAnimals", "/PlainMenu/Canvas/Settings", "/PlainMenu/Canvas/Quiz", "/PlainMenu/PopUps/DownloadPopUp", "/PlainMenu/SolarSystem", "/PlainMenu/HumanBody", "/PlainMenu/Panorama",
    "/PlainMenu/VideoEarth", "/PlainMenu/VideoWater", "/PlainMenu/VideoAnimals", "/PlainMenu/VideoFlowers"};
const std::vector<std::string> kHeadsetPanels = {
    "/VRMenu/MainMenu", "/VRMenu/Earth", "/VRMenu/Water", "/VRMenu/Animal", "/VRMenu/Flower", "/VRMenu/SolarSystem",
    "/VRMenu/HumanBody", "/VRMenu/Image", "/VRMenu/VideoEarth", "/VRMenu/VideoWater", "/VRMenu/VideoAnimals",
    "/VRMenu/VideoFlowers"};

using ManagerTest = MainSceneTest;

TEST_F(ManagerTest, StartShowsTheFirstMenuKeepsTheScreenAwakeAndStoresSpanish) {
  load();
  EXPECT_TRUE(shown("/FirstMenu"));
  EXPECT_FALSE(shown("/PlainMenu"));
  EXPECT_FALSE(shown("/VRMenu"));
  EXPECT_EQ(engine->application.sleepTimeout(), qm::SleepTimeout::NeverSleep);
  EXPECT_EQ(engine->settings.getString("Language"), "ES");
  frames(1);
  EXPECT_EQ(text("/FirstMenu/TouchModeButton/Label"), "Modo táctil");
}

struct ModeCase {
  const char* name;
  std::vector<void (Manager::*)()> ops;
  std::vector<std::string> shownPaths;  // active in hierarchy
  std::vector<std::string> hiddenPaths; // not active in hierarchy
  bool touchPanelsHidden;               // every touch panel but the main menu is off
  bool headsetPanelsHidden;             // every headset panel but its main menu is off
};

class ModeOperations : public MainSceneTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeOperations, ShowAndHideAsTheModeTableSays) {
  load();
  // Something open in both modes first, so the operations have panels to hide.
  plain->openEarth();
  manager->earth->setActive(true);
  for (auto op : GetParam().ops) (manager->*op)();
  for (auto& p : GetParam().shownPaths) EXPECT_TRUE(shown(p)) << p;
  for (auto& p : GetParam().hiddenPaths) EXPECT_FALSE(shown(p)) << p;
  if (GetParam().touchPanelsHidden) {
    for (auto& p : kTouchPanels) {
      if (p != "/PlainMenu/Canvas/MainMenu") {
        EXPECT_FALSE(activeSelf(p)) << p;
      }
    }
  }
  if (GetParam().headsetPanelsHidden) {
    for (auto& p : kHeadsetPanels) {
      if (p != "/VRMenu/MainMenu") {
        EXPECT_FALSE(activeSelf(p)) << p;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModeOperations,
    ::testing::Values(
        ModeCase{"Open360", {&Manager::Open360},
                 {"/PlainMenu", "/PlainMenu/Canvas/MainMenu", "/Camera360"},
                 {"/FirstMenu", "/VRMenu", "/CameraVR"}, true, true},
        ModeCase{"OpenVR", {&Manager::OpenVR},
                 {"/VRMenu", "/VRMenu/MainMenu", "/CameraVR"},
                 {"/FirstMenu", "/PlainMenu", "/Camera360"}, true, true},
        ModeCase{"BackMainMenu", {&Manager::Open360, &Manager::BackMainMenu},
                 {"/FirstMenu"},
                 {"/PlainMenu", "/VRMenu", "/Camera360", "/CameraVR"}, false, false},
        // The touch rig stays hidden once hidden: Open360 does not show it again.
        ModeCase{"Open360AfterOpenVR", {&Manager::OpenVR, &Manager::Open360},
                 {"/PlainMenu", "/PlainMenu/Canvas/MainMenu"},
                 {"/Camera360", "/CameraVR", "/VRMenu", "/FirstMenu"}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, BackMainMenuLeavesThePanelsInsideTheRootsAsTheyWere) {
  load();
  manager->Open360();
  plain->openWater();
  manager->BackMainMenu();
  EXPECT_TRUE(activeSelf("/PlainMenu/MenuWater"));
  EXPECT_FALSE(shown("/PlainMenu/MenuWater"));
}

TEST_F(ManagerTest, ModeMainMenusGetTheStoredLanguage) {
  load("EN");
  manager->Open360();
  EXPECT_EQ(text("/PlainMenu/Canvas/MainMenu/EarthButton/Label"), "The Earth");
  manager->BackMainMenu();
  engine->settings.setString("Language", "ES");
  manager->Open360();
  EXPECT_EQ(text("/PlainMenu/Canvas/MainMenu/EarthButton/Label"), "La Tierra");
}

TEST_F(ManagerTest, UnactiveMenusStopsTheHeadsetPlanetsMusic) {
  load();
  auto* music = manager->solarSystem->getComponent<qm::AudioSource>();
  ASSERT_NE(music, nullptr);
  music->play();
  manager->unactiveMenus();
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(ManagerTest, PictureTimeRunsDownOnlyWhileAPictureIsOpen) {
  load();
  frames(6);
  EXPECT_FLOAT_EQ(manager->time, 10);
  manager->isImg = true;
  frames(6);
  EXPECT_NEAR(manager->time, 9.9f, 1e-4);
}

} // namespace
