// The settings screen: the toggles follow the stored language, a change re-applies the panel at
// once (not its start-only labels), the sub-menus and the back flag, and the video manager
// following the files in private storage frame by frame.
#include "app/app_components.h"
#include "app/language/canvas_language_manager.h"
#include "app/language/settings_canvas.h"
#include "support/engine_fixture.h"

#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

#include <array>
#include <functional>

namespace {

// Builds the settings panel by hand, with every menu, toggle and button a direct child found by
// name. The fixture gives s no pointer to lang and only puts both components on the same object.
class SettingsCanvasTest : public EngineTest {
protected:
  SettingsCanvasTest() {
    registerAppComponents(qm::TypeRegistry::global());
    panel = &engine->createObject("Settings");
    // Inactive until a test turns it on, so the start sees the pointers assigned below and the
    // language the test has stored.
    panel->setActive(false);
    auto child = [&](const std::string& name) { return &engine->createObject(name, panel); };
    lang = &panel->addComponent<CanvasLanguageManager>();
    lang->textArray = {&child("Title")->addComponent<qm::Text>()};
    lang->languageTextArrayES = {"Ajustes"};
    lang->languageTextArrayEN = {"Settings"};
    lang->proTextArray = {&child("Version")->addComponent<qm::Text>()};
    lang->languageProTextArrayES = {"versión 0.1"};
    lang->languageProTextArrayEN = {"version 0.1"};
    s = &panel->addComponent<settingsCanvas>();
    s->mainSettingsMenu = child("Main");
    s->videoManagerMenu = child("Videos");
    s->grettingsMenu = child("Greetings");
    s->Spanish = &child("Spanish")->addComponent<qm::Toggle>();
    s->English = &child("English")->addComponent<qm::Toggle>();
    // Makes twelve children named by video and kind, such as "EarthDownload" and "AnimalsDelete".
    // The lookups below and expectStored() rely on these exact names.
    for (const char* v : {"Earth", "Water", "Flowers", "Animals"})
      for (const char* kind : {"Download", "Downloaded", "Delete"}) child(std::string(v) + kind);
    s->videoEarthDownload = panel->child("EarthDownload");
    s->videoEarthDownloaded = panel->child("EarthDownloaded");
    s->videoEarthDelete = panel->child("EarthDelete");
    s->videoWaterDownload = panel->child("WaterDownload");
    s->videoWaterDownloaded = panel->child("WaterDownloaded");
    s->videoWaterDelete = panel->child("WaterDelete");
    s->videoFlowersDownload = panel->child("FlowersDownload");
    s->videoFlowersDownloaded = panel->child("FlowersDownloaded");
    s->videoFlowersDelete = panel->child("FlowersDelete");
    s->videoAnimalsDownload = panel->child("AnimalsDownload");
    s->videoAnimalsDownloaded = panel->child("AnimalsDownloaded");
    s->videoAnimalsDelete = panel->child("AnimalsDelete");
  }

  std::string text(const char* name) { return panel->child(name)->getComponent<qm::Text>()->text; }
  // Reads the object's own flag, so a menu counts as shown even while the panel above it is
  // inactive, as it is throughout the sub-menu test.
  bool shown(const std::string& name) { return panel->child(name)->activeSelf(); }

  qm::SceneObject* panel = nullptr;
  CanvasLanguageManager* lang = nullptr;
  settingsCanvas* s = nullptr;
};

struct ToggleCase {
  const char* stored;
  bool spanishOn;
};

class SettingsToggles : public SettingsCanvasTest, public ::testing::WithParamInterface<ToggleCase> {};

// The toggles take anything but exactly "ES" as English, the mirror of the panel texts, which take
// anything but exactly "EN" as Spanish. An empty value therefore turns the English toggle on.
TEST_P(SettingsToggles, FollowTheStoredLanguageAtStartOnlyExactlyESIsSpanish) {
  engine->settings.setString("Language", GetParam().stored);
  panel->setActive(true);
  frames(1);
  EXPECT_EQ(s->Spanish->isOn, GetParam().spanishOn);
  EXPECT_EQ(s->English->isOn, !GetParam().spanishOn);
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsToggles,
                         ::testing::Values(ToggleCase{"ES", true}, ToggleCase{"EN", false}, ToggleCase{"", false},
                                           ToggleCase{"es", false}));

TEST_F(SettingsCanvasTest, ChoosingALanguageStoresItAndSwitchesThePanelButNotItsStartOnlyLabels) {
  engine->settings.setString("Language", "ES");
  panel->setActive(true);
  frames(1);
  // No frame runs between the call and the checks, so the stored value, both toggles and the title
  // have to change inside the call. The version label keeps the Spanish text that the start wrote.
  s->changeToEnglish();
  EXPECT_EQ(engine->settings.getString("Language"), "EN");
  EXPECT_FALSE(s->Spanish->isOn);
  EXPECT_TRUE(s->English->isOn);
  EXPECT_EQ(text("Title"), "Settings");
  EXPECT_EQ(text("Version"), "versión 0.1");

  s->changeToSpanish();
  EXPECT_EQ(engine->settings.getString("Language"), "ES");
  EXPECT_TRUE(s->Spanish->isOn);
  EXPECT_FALSE(s->English->isOn);
  EXPECT_EQ(text("Title"), "Ajustes");
}

TEST_F(SettingsCanvasTest, ATapOnTheToggleThatIsAlreadyOnKeepsItOn) {
  // The scene binds each toggle's change to its language operation.
  engine->settings.setString("Language", "ES");
  s->Spanish->onValueChanged.addListener([this](const qm::OpArg&) { s->changeToSpanish(); });
  panel->setActive(true);
  frames(1);
  // The start has already turned Spanish on, so the press itself must be accepted or the checks
  // below would prove nothing. changeToSpanish() then has to leave Spanish on and English off.
  ASSERT_TRUE(s->Spanish->press());
  EXPECT_TRUE(s->Spanish->isOn);
  EXPECT_FALSE(s->English->isOn);
  EXPECT_EQ(engine->settings.getString("Language"), "ES");
}

TEST_F(SettingsCanvasTest, SubMenusShowOneAtATimeAndRaiseTheBackFlag) {
  struct Case {
    void (settingsCanvas::*op)();
    const char* shownMenu;
    bool open;
  };
  // The cases run in order on one panel, each from the state the last one left. The main menu
  // follows each sub-menu, so the flag is seen to rise and fall twice.
  const std::array<Case, 4> cases = {{{&settingsCanvas::openMenuVideos, "Videos", true},
                                      {&settingsCanvas::openMenuSettings, "Main", false},
                                      {&settingsCanvas::openMenuGrettings, "Greetings", true},
                                      {&settingsCanvas::openMenuSettings, "Main", false}}};
  for (const Case& c : cases) {
    // std::invoke, not (member->*op)(): GCC 12's vptr check leaves the object unset on non-virtual calls.
    std::invoke(c.op, s);
    for (const char* menu : {"Main", "Videos", "Greetings"})
      EXPECT_EQ(shown(menu), std::string(menu) == c.shownMenu) << c.shownMenu;
    EXPECT_EQ(s->MenuVideosOpen, c.open) << c.shownMenu;
  }
}

TEST_F(SettingsCanvasTest, VideoManagerFollowsTheStoredFilesEveryFrame) {
  panel->setActive(true);
  frames(1);
  // The downloaded mark and the delete button go together and the download button is their
  // opposite, so one flag describes a video's three objects.
  auto expectStored = [&](const char* v, bool stored) {
    EXPECT_EQ(shown(std::string(v) + "Downloaded"), stored) << v;
    EXPECT_EQ(shown(std::string(v) + "Delete"), stored) << v;
    EXPECT_EQ(shown(std::string(v) + "Download"), !stored) << v;
  };
  for (const char* v : {"Earth", "Water", "Flowers", "Animals"}) expectStored(v, false);

  // A partly written file under the final name counts as stored.
  qmtest::writeFile(engine->paths.dataDir / "VideoEarth.mp4", "part");
  // The file name has the singular "Flower", while the objects are named "Flowers".
  qmtest::writeFile(engine->paths.dataDir / "VideoFlower.mp4", "x");
  frames(1);
  expectStored("Earth", true);
  expectStored("Water", false);
  expectStored("Flowers", true);
  expectStored("Animals", false);

  // Taking one file away has to bring back only that video's download button; the flowers file is
  // still there and keeps its state.
  std::filesystem::remove(engine->paths.dataDir / "VideoEarth.mp4");
  frames(1);
  expectStored("Earth", false);
  expectStored("Flowers", true);
}

} // namespace
