// The panel language components: which stored values choose English, the "_" line breaks,
// the start-only labels, and panels whose arrays are shorter than their labels.
#include "app/app_components.h"
#include "app/language/canvas_language_manager.h"
#include "app/language/language_manager.h"
#include "app/language/planets_language_manager.h"
#include "support/engine_fixture.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

// Builds panels in code and reads the results back by object name, so `panel` has to be set before
// text() or sprite() is called.
class LanguagePanelTest : public EngineTest {
protected:
  LanguagePanelTest() {
    registerAppComponents(qm::TypeRegistry::global());
    // The tests compare these by pointer, so two textures of the same size and format still tell
    // the languages apart.
    es = std::make_shared<qm::Texture>(1, 1, qm::TextureFormat::RGB24);
    en = std::make_shared<qm::Texture>(1, 1, qm::TextureFormat::RGB24);
  }

  qm::Text& label(const std::string& name) { return engine->createObject(name, panel).addComponent<qm::Text>(); }
  qm::Image& image(const std::string& name) { return engine->createObject(name, panel).addComponent<qm::Image>(); }

  // A panel with two switched labels, one start-only label and one image.
  CanvasLanguageManager& makeCanvas() {
    panel = &engine->createObject("Panel");
    // Kept inactive while the arrays are filled, so that the start comes only when a test
    // activates the panel and runs a frame, with everything in place.
    panel->setActive(false);
    auto& m = panel->addComponent<CanvasLanguageManager>();
    m.textArray = {&label("Title"), &label("Body")};
    m.languageTextArrayES = {"La Tierra", "Nuestro_planeta"};
    m.languageTextArrayEN = {"The Earth", "Our_planet"};
    m.proTextArray = {&label("Footer")};
    m.languageProTextArrayES = {"versión"};
    m.languageProTextArrayEN = {"version"};
    m.ImageArray = {&image("Flag")};
    m.languageImageArrayES = {es};
    m.languageImageArrayEN = {en};
    return m;
  }

  std::string text(const std::string& name) { return panel->find(name)->getComponent<qm::Text>()->text; }
  std::shared_ptr<qm::Texture> sprite() { return panel->find("Flag")->getComponent<qm::Image>()->sprite; }

  qm::SceneObject* panel = nullptr;
  std::shared_ptr<qm::Texture> es, en;
};

struct StoredCase {
  const char* stored; // nullptr: never stored
  bool english;
};

class LanguageChoice : public LanguagePanelTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(LanguageChoice, OnlyExactlyENIsEnglish) {
  // A null case writes nothing, so the key stays absent, which is a different state from a stored
  // empty string.
  if (GetParam().stored) engine->settings.setString("Language", GetParam().stored);
  makeCanvas();
  panel->setActive(true);
  frames(1);
  bool english = GetParam().english;
  EXPECT_EQ(text("Title"), english ? "The Earth" : "La Tierra");
  EXPECT_EQ(text("Footer"), english ? "version" : "versión");
  EXPECT_EQ(sprite(), english ? en : es);
}

// Everything but "EN" falls back to Spanish: an absent or empty value, the lower-case "en" and the
// unknown "FR".
INSTANTIATE_TEST_SUITE_P(Values, LanguageChoice,
                         ::testing::Values(StoredCase{"EN", true}, StoredCase{"ES", false}, StoredCase{"", false},
                                           StoredCase{nullptr, false}, StoredCase{"en", false},
                                           StoredCase{"FR", false}));

// No language is stored here, so setLanguage() takes the Spanish arrays. The break goes into the
// array entry as well as the label, so the second call meets text without "_" and has to give the
// same result.
TEST_F(LanguagePanelTest, UnderscoreBecomesALineBreakAndIsWrittenBack) {
  auto& m = makeCanvas();
  m.setLanguage();
  EXPECT_EQ(text("Body"), "Nuestro\nplaneta");
  EXPECT_EQ(m.languageTextArrayES[1], "Nuestro\nplaneta");
  m.setLanguage();
  EXPECT_EQ(text("Body"), "Nuestro\nplaneta");
  // The other language's array is left alone until it is used.
  EXPECT_EQ(m.languageTextArrayEN[1], "Our_planet");
}

TEST_F(LanguagePanelTest, SetLanguageLeavesStartOnlyLabelsInTheLanguageOfTheStart) {
  engine->settings.setString("Language", "ES");
  auto& m = makeCanvas();
  panel->setActive(true);
  frames(1);
  engine->settings.setString("Language", "EN");
  m.setLanguage();
  EXPECT_EQ(text("Title"), "The Earth");
  EXPECT_EQ(sprite(), en);
  EXPECT_EQ(text("Footer"), "versión");
}

// The panel is never activated and no frame runs, so the title comes from the direct call alone
// and the footer is still empty.
TEST_F(LanguagePanelTest, SetLanguageWorksOnAHiddenPanelBeforeItsStart) {
  engine->settings.setString("Language", "EN");
  auto& m = makeCanvas();
  m.setLanguage();
  EXPECT_EQ(text("Title"), "The Earth");
  EXPECT_EQ(text("Footer"), "");
}

TEST_F(LanguagePanelTest, AShortTextArrayStopsAtTheFirstMissingEntry) {
  auto& m = makeCanvas();
  // Three labels now face two Spanish texts, so the gap is at index 2, counted from zero, which
  // the log reports as label 2 of 3.
  m.textArray.push_back(&label("Extra"));
  panel->find("Extra")->getComponent<qm::Text>()->text = "before";
  m.setLanguage();
  EXPECT_EQ(text("Title"), "La Tierra");
  EXPECT_EQ(text("Extra"), "before");
  // The fault lies in a text array, so the images keep what they showed.
  EXPECT_EQ(sprite(), nullptr);
  EXPECT_TRUE(log.contains("no text for label 2 of 3"));

  // A short picture array: the labels are written, the images up to the gap.
  m.textArray.pop_back();
  // With the third label gone the texts match again, two to two. Two images now face one picture:
  // the first gets it and the second stays null.
  m.ImageArray.push_back(&image("Second"));
  m.setLanguage();
  EXPECT_EQ(sprite(), es);
  EXPECT_EQ(panel->find("Second")->getComponent<qm::Image>()->sprite, nullptr);
}

// The order of the start shows here: switched labels, then start-only labels, then images. The
// title is written, the empty Spanish array stops the run at the footer, and the flag is not
// reached.
TEST_F(LanguagePanelTest, AShortStartOnlyArrayLeavesTheImagesAsTheyWere) {
  auto& m = makeCanvas();
  m.languageProTextArrayES.clear();
  panel->setActive(true);
  frames(1);
  EXPECT_EQ(text("Title"), "La Tierra");
  EXPECT_EQ(text("Footer"), "");
  EXPECT_EQ(sprite(), nullptr);
}

TEST_F(LanguagePanelTest, EmptyArraysChangeNothing) {
  panel = &engine->createObject("Panel");
  auto& m = panel->addComponent<CanvasLanguageManager>();
  frames(1);
  m.setLanguage();
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(LanguagePanelTest, PlanetsPanelAppliesTextsAndPicturesAtStartAndOnRequest) {
  engine->settings.setString("Language", "EN");
  panel = &engine->createObject("Planets");
  panel->setActive(false);
  auto& m = panel->addComponent<PlanetsLanguageManager>();
  m.textArray = {&label("Sun")};
  m.languageTextArrayES = {"El Sol_es una estrella"};
  m.languageTextArrayEN = {"The Sun_is a star"};
  m.ImageArray = {&image("Flag")};
  m.languageImageArrayES = {es};
  m.languageImageArrayEN = {en};
  panel->setActive(true);
  frames(1);
  EXPECT_EQ(text("Sun"), "The Sun\nis a star");
  EXPECT_EQ(sprite(), en);
  engine->settings.setString("Language", "ES");
  m.setLanguage();
  EXPECT_EQ(text("Sun"), "El Sol\nes una estrella");
  EXPECT_EQ(sprite(), es);
}

TEST_F(LanguagePanelTest, FirstStartStoresSpanishAndLaterStartsKeepTheChoice) {
  engine->createObject("App").addComponent<LanguageManager>();
  frames(1);
  EXPECT_EQ(engine->settings.getString("Language"), "ES");

  engine->settings.setString("Language", "EN");
  // Copied because engine->paths goes away with the engine; the same paths let the second engine
  // read the settings stored by the first.
  qm::Paths paths = engine->paths;
  engine.reset();
  engine = std::make_unique<qm::Engine>(paths);
  // Checked before the new engine has a LanguageManager, so the value can only have come from
  // storage. The check after the next start then shows that the start does not put "ES" over it.
  EXPECT_EQ(engine->settings.getString("Language"), "EN");
  engine->createObject("App").addComponent<LanguageManager>();
  frames(1);
  EXPECT_EQ(engine->settings.getString("Language"), "EN");
}

} // namespace
