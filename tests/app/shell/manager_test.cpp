// The mode controller over the default scene: the start (first menu, screen awake, language
// default), the three mode operations with the panels each leaves shown, and the headset mode's
// panorama pictures (gallery, picture with its banners, close).
#include "tests/app/shell/manager_test_scene.h"

#include "app/shell/banner.h"
#include "app/shell/image_menu360.h"
#include "platform/render/audio_source.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

#include <functional>
#include <vector>

namespace {

const std::vector<std::string> kTouchPanels = {"/PlainMenu/Canvas/MainMenu", "/PlainMenu/MenuEarth",
                                               "/PlainMenu/MenuWater",       "/PlainMenu/MenuPlants",
                                               "/PlainMenu/MenuAnimals",     "/PlainMenu/Canvas/Settings",
                                               "/PlainMenu/Canvas/Quiz",     "/PlainMenu/PopUps/DownloadPopUp",
                                               "/PlainMenu/SolarSystem",     "/PlainMenu/HumanBody",
                                               "/PlainMenu/Panorama",        "/PlainMenu/VideoEarth",
                                               "/PlainMenu/VideoWater",      "/PlainMenu/VideoAnimals",
                                               "/PlainMenu/VideoFlowers"};
const std::vector<std::string> kHeadsetPanels = {"/VRMenu/MainMenu",   "/VRMenu/Earth",        "/VRMenu/Water",
                                                 "/VRMenu/Animal",     "/VRMenu/Flower",       "/VRMenu/SolarSystem",
                                                 "/VRMenu/HumanBody",  "/VRMenu/Image",        "/VRMenu/VideoEarth",
                                                 "/VRMenu/VideoWater", "/VRMenu/VideoAnimals", "/VRMenu/VideoFlowers"};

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
  // std::invoke, not (member->*op)(): GCC 12's vptr check leaves the object unset on non-virtual calls.
  for (auto op : GetParam().ops) std::invoke(op, manager);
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
    ::testing::Values(ModeCase{"Open360",
                               {&Manager::Open360},
                               {"/PlainMenu", "/PlainMenu/Canvas/MainMenu", "/Camera360"},
                               {"/FirstMenu", "/VRMenu", "/CameraVR"},
                               true,
                               true},
                      ModeCase{"OpenVR",
                               {&Manager::OpenVR},
                               {"/VRMenu", "/VRMenu/MainMenu", "/CameraVR"},
                               {"/FirstMenu", "/PlainMenu", "/Camera360"},
                               true,
                               true},
                      ModeCase{"BackMainMenu",
                               {&Manager::Open360, &Manager::BackMainMenu},
                               {"/FirstMenu"},
                               {"/PlainMenu", "/VRMenu", "/Camera360", "/CameraVR"},
                               false,
                               false},
                      // Open360 does not show the touch rig itself; the default scene's touch root brings it
                      // back whenever it is shown, after the headset mode or the mode choice hid it.
                      ModeCase{"Open360AfterOpenVR",
                               {&Manager::OpenVR, &Manager::Open360},
                               {"/PlainMenu", "/PlainMenu/Canvas/MainMenu", "/Camera360"},
                               {"/CameraVR", "/VRMenu", "/FirstMenu"},
                               true,
                               true},
                      ModeCase{"Open360AfterBackMainMenu",
                               {&Manager::Open360, &Manager::BackMainMenu, &Manager::Open360},
                               {"/PlainMenu", "/PlainMenu/Canvas/MainMenu", "/Camera360"},
                               {"/CameraVR", "/VRMenu", "/FirstMenu"},
                               true,
                               true}),
    [](const auto& row) { return std::string(row.param.name); });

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

// The picture is read by a web fetch on the transfer pool.
class ManagerImageThreads : public MainSceneTest {
protected:
  void SetUp() override {
    load();
    manager->OpenVR();
  }
  Banner& banner(const std::string& name) {
    auto& o = engine->createObject(name, manager->img);
    o.setTag("Banner");
    auto& b = o.addComponent<Banner>();
    b.image = &engine->createObject("Image", &o);
    b.description = &engine->createObject("Description", &o);
    return b;
  }
};

TEST_F(ManagerImageThreads, APictureOpensOnTheSphereBehindTheLoadingPopUpWithOnlyItsBanners) {
  // A real 16x8 picture, so the sphere is seen to get the file and not the failed-load placeholder.
  auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "color=red:size=16x8", "-frames:v", "1", (paths.dataDir / "Water3.jpeg").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  Banner& mine = banner("Water3Info");
  Banner& other = banner("Earth2Info");
  manager->activeMenu = manager->water;
  manager->water->setActive(true);
  auto shared = manager->sphereimage->sharedMaterial->mainTexture;
  const int unloads = engine->application.unloadRequests();

  manager->open360Image("Water/Water3");
  EXPECT_TRUE(shown("/VRMenu/LoadingPopUp"));
  ASSERT_TRUE(qmtest::waitFor([&] {
    frames(1);
    return manager->img->activeSelf();
  }));
  EXPECT_FALSE(shown("/VRMenu/LoadingPopUp"));
  EXPECT_FALSE(manager->water->activeSelf());
  EXPECT_FALSE(manager->mainMenu->activeSelf());
  EXPECT_FALSE(mine.hidingBanner);
  EXPECT_TRUE(mine.image->activeSelf());
  EXPECT_TRUE(other.hidingBanner);
  EXPECT_FALSE(other.image->activeSelf());
  ASSERT_TRUE(manager->sphereimage->hasOwnMaterial());
  ASSERT_NE(manager->sphereimage->material().mainTexture, nullptr);
  EXPECT_EQ(manager->sphereimage->material().mainTexture->width(), 16);
  EXPECT_EQ(manager->sphereimage->sharedMaterial->mainTexture, shared);
  EXPECT_GT(engine->application.unloadRequests(), unloads);
  // The path, then the number of banners found and the picture name.
  auto texts = log.texts();
  auto path = std::find(texts.begin(), texts.end(), "file://" + (paths.dataDir / "Water3.jpeg").string());
  ASSERT_NE(path, texts.end());
  // The headset picture panel's own banners and the two made here.
  auto count = std::find(path, texts.end(), std::to_string(engine->findWithTag("Banner").size()));
  ASSERT_NE(count, texts.end());
  ASSERT_NE(count + 1, texts.end());
  EXPECT_EQ(*(count + 1), "Water3");

  manager->CloseImage();
  EXPECT_TRUE(manager->water->activeSelf());
  EXPECT_FALSE(manager->img->activeSelf());
  EXPECT_FALSE(manager->isImg);
}

TEST_F(ManagerImageThreads, AGalleryButtonOpensTheGalleryOfThePanelThreeLevelsUp) {
  auto& gallery = *manager->earth->getComponent<ImageMenu360>();
  auto& row = engine->createObject("Row", &engine->createObject("Extra", manager->earth));
  auto& button = engine->createObject("ImageButton", &engine->createObject("Frame", &row));
  manager->OpenImage(&button); // Frame, Row, Extra: the third is not the panel
  EXPECT_FALSE(gallery.shownGallery);
  EXPECT_FALSE(gallery.imageContainer->activeSelf());
  manager->OpenImage(at("/VRMenu/Earth/Content/Buttons/ImageButton"));
  EXPECT_TRUE(gallery.shownGallery);
  EXPECT_TRUE(gallery.imageContainer->activeSelf());
  EXPECT_TRUE(manager->isImg);
}

} // namespace
