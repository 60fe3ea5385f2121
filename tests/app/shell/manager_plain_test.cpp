// The touch-mode controller: the back action's five rules in order (small panels built here),
// and over the default scene the panel operations, the back key in both modes, the mail and
// course page, and opening a panorama picture with its banners.
#include "app/explorers/human_canvas.h"
#include "app/language/canvas_language_manager.h"
#include "app/language/settings_canvas.h"
#include "app/quiz/quiz_view.h"
#include "app/shell/banner.h"
#include "app/shell/canvas_menu.h"
#include "tests/app/shell/manager_test_scene.h"

#include "platform/render/audio_source.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

#include <functional>
#include <vector>

namespace {

// --- The back action's rules, on panels carrying one or more of the four components.

class BackRules : public EngineTest {
protected:
  // Builds the smallest scene the back action needs: a controller, a main menu with one
  // translatable text, and a bare panel that the helpers below fit out. The main menu starts
  // hidden, so finding it active later means that a back action went there.
  BackRules() {
    registerAppComponents(qm::TypeRegistry::global());
    auto& app = engine->createObject("App");
    plain = &app.addComponent<managerPlain>();
    plain->menuMain = &engine->createObject("Main");
    plain->menuMain->setActive(false);
    auto& lang = plain->menuMain->addComponent<CanvasLanguageManager>();
    // The three arrays run in parallel: entry 0 of each language array is the text for entry 0 of
    // `textArray`.
    lang.textArray = {&engine->createObject("Title", plain->menuMain).addComponent<qm::Text>()};
    lang.languageTextArrayES = {"Menú"};
    lang.languageTextArrayEN = {"Menu"};
    panel = &engine->createObject("Panel");
  }

  // This helper and the next three each add one component to the same panel, so calling several of
  // them in one test stacks the components. The returned reference lets the test read the
  // component's flags after a back action.
  canvasMenu& gallery(bool shownGallery) {
    auto& g = panel->addComponent<canvasMenu>();
    g.imageContainer = &engine->createObject("Gallery", panel);
    g.shownGallery = shownGallery;
    return g;
  }
  HumanCanvas& human(bool organOpen) {
    auto& h = panel->addComponent<HumanCanvas>();
    h.shownGallery = organOpen;
    // The flag and the pointer agree from the start: an open organ has an object, a closed one has
    // null.
    h.ActiveGO = organOpen ? &engine->createObject("Liver", panel) : nullptr;
    return h;
  }
  // The two flags are independent, because a quiz can be active and finished at once; that pair is
  // the one the back action must not treat as open.
  QuizView& quiz(bool active, bool finished) {
    auto& q = panel->addComponent<QuizView>();
    q.activeAnswers = active;
    q.finishQuiz = finished;
    return q;
  }
  settingsCanvas& settings(bool subMenuOpen) {
    auto& s = panel->addComponent<settingsCanvas>();
    s.MenuVideosOpen = subMenuOpen;
    return s;
  }
  bool mainShown() const { return plain->menuMain->activeSelf(); }

  managerPlain* plain = nullptr;
  qm::SceneObject* panel = nullptr;
};

// The components pile up on one panel from block to block. Each earlier one is closed by then, so
// the back action passes over it and reaches the one just added. Four backs are used up this way,
// and the fifth finds nothing open.
TEST_F(BackRules, EachComponentWithSomethingOpenClosesItAndStays) {
  {
    auto& g = gallery(true);
    plain->backMainMenu(panel);
    EXPECT_FALSE(g.shownGallery);
    EXPECT_FALSE(g.imageContainer->activeSelf());
  }
  {
    auto& h = human(true);
    plain->backMainMenu(panel);
    EXPECT_FALSE(h.shownGallery);
    EXPECT_EQ(h.ActiveGO, nullptr);
  }
  {
    auto& q = quiz(true, false);
    plain->backMainMenu(panel);
    EXPECT_FALSE(q.activeAnswers);
  }
  {
    auto& s = settings(true);
    plain->backMainMenu(panel);
    EXPECT_FALSE(s.MenuVideosOpen);
  }
  // Four backs so far, and none of them has left the panel.
  EXPECT_FALSE(mainShown());
  EXPECT_TRUE(panel->activeSelf());
  // Nothing is open any more: the next back leaves for the main menu.
  plain->backMainMenu(panel);
  EXPECT_TRUE(mainShown());
  // Going to the main menu also fills in its texts. This test sets no language, and the Spanish
  // entry is the one expected.
  EXPECT_EQ(plain->menuMain->find("Title")->getComponent<qm::Text>()->text, "Menú");
}

// All four are open at once, and each back may close just one: gallery, organ, quiz, then settings
// submenu. After each of the first three presses the next component in line is checked to be still
// open, which would fail if one press closed two.
TEST_F(BackRules, TheFirstRuleThatAppliesWins) {
  auto& g = gallery(true);
  auto& h = human(true);
  auto& q = quiz(true, false);
  auto& s = settings(true);
  plain->backMainMenu(panel);
  EXPECT_FALSE(g.shownGallery);
  EXPECT_TRUE(h.shownGallery);
  plain->backMainMenu(panel);
  EXPECT_FALSE(h.shownGallery);
  EXPECT_TRUE(q.activeAnswers);
  plain->backMainMenu(panel);
  EXPECT_FALSE(q.activeAnswers);
  EXPECT_TRUE(s.MenuVideosOpen);
  plain->backMainMenu(panel);
  EXPECT_FALSE(s.MenuVideosOpen);
  EXPECT_FALSE(mainShown());
}

// All four components are present but none counts as open, so a single back leaves the panel.
// Having the component is not enough to hold the user there.
TEST_F(BackRules, NothingOpenOrAFinishedQuizGoesToTheMainMenu) {
  gallery(false);
  human(false);
  auto& q = quiz(true, true); // the score is shown: back leaves the quiz as it is
  settings(false);
  plain->backMainMenu(panel);
  EXPECT_TRUE(mainShown());
  EXPECT_TRUE(q.finishQuiz);
}

TEST_F(BackRules, APanelWithoutAnyOfTheComponentsOrNoPanelGoesToTheMainMenu) {
  plain->backMainMenu(panel);
  EXPECT_TRUE(mainShown());
  // Hidden again, or the second check would pass on the result of the first call.
  plain->menuMain->setActive(false);
  plain->backMainMenu(nullptr);
  EXPECT_TRUE(mainShown());
}

// --- Over the default scene.

class ManagerPlainTest : public MainSceneTest {
protected:
  void SetUp() override {
    load();
    manager->Open360();
  }
  // Returns the names of the active panels in the order of this list, not in the order of opening.
  // It reads each panel's own flag, so a panel below a hidden parent still counts; tests that care
  // about the parents also use `shown`. Comparing the result with a single name proves that the
  // others listed are closed. The loading pop-up and the missing-picture card are not in the list
  // and need their own checks.
  std::vector<std::string> shownPanels() {
    std::vector<std::string> out;
    for (qm::SceneObject* p :
         {plain->menuAnimal, plain->menuPlants, plain->menuWater, plain->menuEarth, plain->menuMain,
          plain->menuSettings, plain->imageEarth, plain->videoEarth, plain->videoWater, plain->videoAnimals,
          plain->videoFlowers, plain->solarSystem, plain->HumanBody, plain->downloadPopUp, plain->menuQuiz})
      if (p->activeSelf()) out.push_back(p->name());
    return out;
  }
  qm::AudioSource* music() { return plain->solarSystem->getComponent<qm::AudioSource>(); }
};

struct PanelCase {
  const char* name;
  void (managerPlain::*op)();
  const char* shownPanel;
  const char* activeCanvas; // name, or "" for unchanged (none at the start)
};

class PanelOperations : public ManagerPlainTest, public ::testing::WithParamInterface<PanelCase> {};

// The four topic menus become `activeCanvas`, the place `closeImage` returns to. The other four
// panels leave it alone, so on a fresh scene it is still null and compares as "". The Planets row,
// for example, expects {"SolarSystem"} and "".
TEST_P(PanelOperations, ShowOnePanelAndRememberTheTopic) {
  // std::invoke, not (member->*op)(): GCC 12's vptr check leaves the object unset on non-virtual calls.
  std::invoke(GetParam().op, plain);
  EXPECT_EQ(shownPanels(), std::vector<std::string>{GetParam().shownPanel});
  std::string active = plain->activeCanvas ? plain->activeCanvas->name() : "";
  EXPECT_EQ(active, GetParam().activeCanvas);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelOperations,
                         ::testing::Values(PanelCase{"Earth", &managerPlain::openEarth, "MenuEarth", "MenuEarth"},
                                           PanelCase{"Water", &managerPlain::openWater, "MenuWater", "MenuWater"},
                                           PanelCase{"Plants", &managerPlain::openPlants, "MenuPlants", "MenuPlants"},
                                           PanelCase{"Animals", &managerPlain::openAnimals, "MenuAnimals",
                                                     "MenuAnimals"},
                                           PanelCase{"Planets", &managerPlain::openPlanets, "SolarSystem", ""},
                                           PanelCase{"Human", &managerPlain::openHuman, "HumanBody", ""},
                                           PanelCase{"Settings", &managerPlain::openSettings, "Settings", ""},
                                           PanelCase{"Quiz", &managerPlain::openQuiz, "Quiz", ""}),
                         [](const auto& row) { return std::string(row.param.name); });

// The language is changed after the scene was loaded, so the texts must be set when a panel opens.
// The way back is checked too, since `backMainMenu` opens a panel of its own.
TEST_F(ManagerPlainTest, PanelsOpenInTheStoredLanguage) {
  engine->settings.setString("Language", "EN");
  plain->openSettings();
  EXPECT_EQ(text("/PlainMenu/Canvas/Settings/Title"), "Settings");
  plain->backMainMenu(plain->menuSettings);
  EXPECT_EQ(text("/PlainMenu/Canvas/MainMenu/EarthButton/Label"), "The Earth");
}

// `closeImage` closes what is shown and then opens `activeCanvas`, if there is one. Planets and
// the human body do not replace it, so after Animals, Planets, Human it still leads to the animals
// menu.
TEST_F(ManagerPlainTest, PlanetsMusicPlaysWhileShownAndCloseImageReturnsToTheTopicOpenedBefore) {
  plain->closeImage();
  EXPECT_TRUE(shownPanels().empty()); // no topic opened yet
  plain->openAnimals();
  plain->openPlanets();
  ASSERT_NE(music(), nullptr);
  EXPECT_TRUE(music()->isPlaying());
  plain->openHuman();
  EXPECT_FALSE(music()->isPlaying());
  plain->closeImage();
  EXPECT_EQ(shownPanels(), std::vector<std::string>{"MenuAnimals"});
}

// The key does not go back one level at a time as `backMainMenu` does: one press leaves the
// settings even though their videos submenu was opened.
TEST_F(ManagerPlainTest, BackKeyReturnsToTheMainMenuFromANestedPanel) {
  plain->openSettings();
  plain->menuSettings->getComponent<settingsCanvas>()->openMenuVideos();
  engine->input.queueKeyDown(qm::Key::Back);
  // A queued key takes effect only when a frame runs.
  frames(1);
  EXPECT_EQ(shownPanels(), std::vector<std::string>{"MainMenu"});
  EXPECT_TRUE(shown("/PlainMenu/Canvas/MainMenu"));
}

// The touch main menu alone would stay hidden under the stereo view: the headset view ends too.
TEST_F(ManagerPlainTest, BackKeyInTheHeadsetModeEndsItOnTheTouchMainMenu) {
  plain->openEarth();
  manager->OpenVR();
  manager->OpenWater();
  engine->input.queueKeyDown(qm::Key::Back);
  frames(1);
  EXPECT_EQ(shownPanels(), std::vector<std::string>{"MainMenu"});
  EXPECT_TRUE(shown("/PlainMenu/Canvas/MainMenu"));
  EXPECT_FALSE(shown("/VRMenu"));
  EXPECT_FALSE(shown("/CameraVR"));
  // Checked by its own flag: with /VRMenu hidden, `shown` would be false here even if the water
  // panel had been left open.
  EXPECT_FALSE(activeSelf("/VRMenu/Water"));
}

TEST_F(ManagerPlainTest, VideoPopUpsShowAndHideThePopUpTheyAreGiven) {
  auto& popUp = engine->createObject("PopUp", plain->menuEarth);
  popUp.setActive(false);
  for (auto op : {&managerPlain::openVideoEarthPopUp, &managerPlain::openVideoWaterPopUp,
                  &managerPlain::openVideoAnimalsPopUp, &managerPlain::openVideoFlowersPopUp}) {
    std::invoke(op, plain, &popUp);
    EXPECT_TRUE(popUp.activeSelf());
    plain->closePopUpVideo(&popUp);
    EXPECT_FALSE(popUp.activeSelf());
  }
}

// The override is set between two calls and changes only the second mail, so the address is read
// at each call. The subject stays the same, with its space written as %20.
TEST_F(ManagerPlainTest, MailAndCoursePageOpenTheConfiguredAddresses) {
  plain->MailTo();
  plain->goToUrl();
  engine->settings.setOverride("ContactMail", "aula@quillmere.example");
  plain->MailTo();
  std::vector<std::string> expected = {"mailto:contacto@quillmere.example?subject=Contacto%20Quillmere",
                                       "https://www.quillmere.example/catalogo/primaria/cursos/science",
                                       "mailto:aula@quillmere.example?subject=Contacto%20Quillmere"};
  EXPECT_EQ(engine->application.openedUrls(), expected);
  EXPECT_TRUE(log.contains("Mail to"));
}

// The picture is read by a web fetch on the transfer pool.
class ManagerPlainImageThreads : public ManagerPlainTest {
protected:
  // The object's name is what matters: opening a picture decides by it which banners stay open.
  Banner& banner(const std::string& name) {
    auto& o = engine->createObject(name, plain->imageEarth);
    o.setTag("Banner");
    auto& b = o.addComponent<Banner>();
    b.image = &engine->createObject("Image", &o);
    b.description = &engine->createObject("Description", &o);
    return b;
  }
};

// For "Earth/Earth2" the part after the slash, Earth2, names both the stored file Earth2.jpeg and
// the banners to show. "Earth2Info" and "Earth21Info" contain it, "Water1Info" does not.
TEST_F(ManagerPlainImageThreads, OpenImageShowsThePanoramaWithOnlyThatPicturesBanners) {
  Banner& mine = banner("Earth2Info");
  Banner& longer = banner("Earth21Info"); // plain containment: a longer name that begins alike
  Banner& other = banner("Water1Info");
  qmtest::writeFile(paths.dataDir / "Earth2.jpeg",
                    qmtest::readFile(std::string(QM_SOURCE_DIR) + "/tests/host/tiny_panorama.jpeg"));
  plain->openEarth();
  // A marker on the shared material: it must still be there at the end, which shows that the
  // picture went to the renderer's own copy.
  auto picture = std::make_shared<qm::Texture>();
  plain->sphereimage->sharedMaterial->mainTexture = picture;
  plain->openImage("Earth/Earth2");
  // `openImage` returns before the picture is read. Until then the loading pop-up stands in, and
  // the panorama opens in one of the frames run below.
  EXPECT_TRUE(plain->loadingPopUp->activeSelf());
  ASSERT_TRUE(qmtest::waitFor([&] {
    frames(1);
    return plain->imageEarth->activeSelf();
  }));
  EXPECT_FALSE(plain->loadingPopUp->activeSelf());
  EXPECT_EQ(shownPanels(), std::vector<std::string>{"Panorama"});
  EXPECT_FALSE(mine.hidingBanner);
  EXPECT_TRUE(mine.image->activeSelf());
  EXPECT_FALSE(longer.hidingBanner);
  EXPECT_TRUE(other.hidingBanner);
  EXPECT_FALSE(other.image->activeSelf());
  // The stored picture, on the panel's own material.
  EXPECT_TRUE(plain->sphereimage->hasOwnMaterial());
  EXPECT_NE(plain->sphereimage->material().mainTexture, nullptr);
  EXPECT_EQ(plain->sphereimage->sharedMaterial->mainTexture, picture);
  EXPECT_TRUE(log.contains("file://" + (paths.dataDir / "Earth2.jpeg").string()));
  EXPECT_GE(engine->application.unloadRequests(), 1);

  plain->closeImage();
  EXPECT_EQ(shownPanels(), std::vector<std::string>{"MenuEarth"});
}

// Without a slash the whole reference is the picture's name, here Water3.jpeg. No topic was opened
// first, so opening a picture does not depend on one.
TEST_F(ManagerPlainImageThreads, AReferenceWithoutAFolderIsUsedWhole) {
  qmtest::writeFile(paths.dataDir / "Water3.jpeg",
                    qmtest::readFile(std::string(QM_SOURCE_DIR) + "/tests/host/tiny_panorama.jpeg"));
  plain->openImage("Water3");
  ASSERT_TRUE(qmtest::waitFor([&] {
    frames(1);
    return plain->imageEarth->activeSelf();
  }));
  EXPECT_TRUE(log.contains((paths.dataDir / "Water3.jpeg").string()));
}

// Not downloaded yet, or not a picture: a card says so over the gallery instead of the placeholder,
// and the panorama stays closed. The missing file is no error.
TEST_F(ManagerPlainImageThreads, APictureNotStoredOrUnreadableShowsTheCardAndOpensNothing) {
  // The missing case has to come first, because the file written for the unreadable one stays in
  // the data folder.
  for (const char* stored : {"", "not a picture"}) {
    SCOPED_TRACE(*stored ? "unreadable" : "missing");
    if (*stored) qmtest::writeFile(paths.dataDir / "Earth3.jpeg", stored);
    // Drops the lines logged while the scene loaded, so the check for errors below covers only
    // this attempt.
    log.clear();
    plain->openEarth();
    plain->openImage("Earth/Earth3");
    ASSERT_TRUE(qmtest::waitFor([&] {
      frames(1);
      return plain->missingPicturePopUp->activeSelf();
    }));
    EXPECT_FALSE(plain->loadingPopUp->activeSelf());
    EXPECT_FALSE(plain->imageEarth->activeSelf());
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"MenuEarth"});
    if (!*stored) {
      EXPECT_TRUE(log.contains("Picture not stored yet: Earth3"));
      for (const auto& line : log.lines()) EXPECT_NE(line.level, qm::LogLevel::Error) << line.text;
    }
    // Takes the card down again; left up, it would end the next round's wait at once.
    plain->closePopUpVideo(plain->missingPicturePopUp);
  }
}

} // namespace
