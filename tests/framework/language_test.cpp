/*
 * Puts small catalogues among the fixture's assets, sets a device language and checks which file
 * gets loaded and what each phrase turns into. The device language is mapped to a code, the code
 * to an ISO name and that to a file, with en_US as the fallback. Tests that look up phrases set
 * the device language first, because the choice of file depends on it. The last test checks the
 * mapping alone, without a file.
 */
#include "framework/frelo_behaviour.h"
#include "framework/language.h"
#include "framework/lib_language.h"
#include "framework_fixture.h"

#include <gtest/gtest.h>

using Frelo::Language;
using Frelo::LibLanguage;

namespace {

class LanguageTest : public FrameworkTest {
protected:
  // The ISO name becomes part of the path: es_ES lands in resources/Languages/language_es_ES.po,
  // which log lines name without resources/.
  void catalogue(const std::string& iso, const std::string& text) {
    asset("resources/Languages/language_" + iso + ".po", text);
  }
};

TEST_F(LanguageTest, ASpanishDeviceReadsTheSpanishCatalogue) {
  engine->application.setDeviceLanguage("es_ES.UTF-8");
  catalogue("es_ES", "msgid \"\"\nmsgstr \"\"\n\"Language: es\\n\"\n\nmsgid \"Hello\"\nmsgstr \"Hola\"\n");
  catalogue("en_US", "msgid \"Hello\"\nmsgstr \"Hi\"\n");
  auto& behaviour = attach<Frelo::FreloBehaviour>();
  EXPECT_EQ(behaviour._("Hello"), "Hola");
  EXPECT_EQ(behaviour._("Missing phrase"), "Missing phrase");
  EXPECT_TRUE(log.contains("Detected device language es_ES"));
  EXPECT_EQ(Language::SelectedLocale(), "es");
  EXPECT_EQ(Language::SelectedLanguage(), "ES");
  // Only Hello counts: neither the header with its empty key nor the lookup of a missing phrase
  // may add an entry.
  EXPECT_EQ(Language::Instance().languageDicctionary.size(), 1u);
}

TEST_F(LanguageTest, AMissingCatalogueFallsBackToUsEnglish) {
  engine->application.setDeviceLanguage("en");
  catalogue("en_US", "msgid \"Hello\"\nmsgstr \"Hi\"\n");
  EXPECT_EQ(Language::Instance().Translate("Hello"), "Hi");
  // A bare code is doubled into its region, so en asks for en_EN; no such file exists here and
  // en_US is loaded instead.
  EXPECT_TRUE(log.contains("Detected device language en_EN"));
  EXPECT_EQ(Language::SelectedLanguageISO, "en_US");
  // Switching files empties the catalogue first; the fallback reports that the asked file was missing.
  catalogue("fr_FR", "msgid \"Bye\"\nmsgstr \"Salut\"\n");
  EXPECT_TRUE(Language::Instance().LoadLanguage("fr_FR"));
  EXPECT_EQ(Language::Instance().Translate("Hello"), "Hello");
  EXPECT_FALSE(Language::Instance().LoadLanguage("de_DE"));
  EXPECT_EQ(Language::SelectedLanguageISO, "en_US");
}

TEST_F(LanguageTest, WithNoCatalogueAtAllEveryPhraseIsItself) {
  engine->application.setDeviceLanguage("fr");
  EXPECT_EQ(Language::SelectedLocale(), "");
  EXPECT_EQ(Language::Instance().Translate("Hello"), "Hello");
  EXPECT_TRUE(log.contains("Error reading language file Languages/language_en_US.po"));
  EXPECT_EQ(Language::SelectedLocale(), "");
  EXPECT_EQ(Language::SelectedLanguage(), "");
}

TEST_F(LanguageTest, RefusedEntriesAreLoggedAndTheRestLoads) {
  engine->application.setDeviceLanguage("es");
  catalogue("es_ES", "msgid \"Bad\nmsgstr \"x\"\nmsgid \"Good\"\nmsgstr \"Bueno\"\n");
  EXPECT_EQ(Language::Instance().Translate("Good"), "Bueno");
  EXPECT_TRUE(log.contains("Languages/language_es_ES.po:1: entry skipped"));
}

TEST_F(LanguageTest, DeviceLanguagesMapToTheirCodes) {
  // Case and region are dropped (EN, pt_BR), older codes are renamed (iw to he) and unknown or
  // empty ones give en. Chinese passes only as bare zh.
  const std::pair<const char*, const char*> cases[] = {
      {"es", "es"}, {"EN", "en"}, {"nb", "nb"}, {"no", "nb"},    {"iw", "he"}, {"in", "id"},    {"sh", "sr"},
      {"vi", "vi"}, {"xx", "en"}, {"", "en"},   {"pt_BR", "pt"}, {"zh", "zh"}, {"zh_CN", "en"}, {"zh-Hant", "en"}};
  for (auto [device, code] : cases) EXPECT_EQ(LibLanguage::CodeFor(device), code) << device;
  engine->application.setDeviceLanguage("pt_BR");
  EXPECT_EQ(LibLanguage::GetLanguage(), "pt");
  EXPECT_EQ(LibLanguage::GetLocale(), "PT");
  // The region comes from the mapped code, not from the device: pt_BR gives pt, then PT, hence
  // pt_PT.
  EXPECT_EQ(LibLanguage::GetLanguageISO(), "pt_PT");
  engine->application.setDeviceLanguage("zh_TW.UTF-8");
  EXPECT_EQ(LibLanguage::GetLanguage(), "en") << "traditional Chinese";
}

} // namespace
