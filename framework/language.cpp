/*
 * Looks up phrases in a map filled from one PO resource. The first Instance() call creates the
 * object, takes the device's code from LibLanguage and loads that file through the engine's
 * resources, so the engine must exist by then. The map belongs to the instance; the selected code
 * is static, set after a successful read and cleared by Reset.
 */
#include "framework/language.h"

#include "framework/lib_language.h"
#include "framework/po_reader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Frelo {

std::string Language::SelectedLanguageISO;
const std::string Language::DefaultLanguage = "en_US";

std::unique_ptr<Language>& Language::slot() {
  static std::unique_ptr<Language> instance;
  return instance;
}

Language& Language::Instance() {
  auto& instance = slot();
  if (!instance) {
    instance = std::make_unique<Language>();
    std::string iso = LibLanguage::GetLanguageISO();
    qm::Log::info("Detected device language " + iso);
    instance->LoadLanguage(iso);
  }
  return *instance;
}

void Language::Reset() {
  slot().reset();
  SelectedLanguageISO.clear();
}

std::string Language::ResourcePath(const std::string& language) { return "Languages/language_" + language + ".po"; }

std::string Language::Translate(const std::string& key) const {
  auto it = languageDicctionary.find(key);
  return it == languageDicctionary.end() ? key : it->second;
}

bool Language::LoadLanguage(const std::string& language) {
  languageDicctionary.clear();
  std::string path = ResourcePath(language);
  auto text = qm::engine().resources.loadText(path);
  if (!text) {
    // The comparison ends the recursion: a missing es_ES loads en_US, a missing en_US is only
    // logged and leaves the catalogue empty. The result stays false even if the fallback was read.
    if (language != DefaultLanguage) LoadLanguage(DefaultLanguage);
    else qm::Log::info("Error reading language file " + path);
    return false;
  }
  auto read = PoReader::read(*text, path);
  for (auto& warning : read.warnings) qm::Log::warning(warning);
  languageDicctionary = std::move(read.entries);
  SelectedLanguageISO = language;
  return true;
}

std::string Language::SelectedLocale() { return SelectedLanguageISO.substr(0, 2); }

std::string Language::SelectedLanguage() {
  // Checked first because substr(3) throws on a shorter text.
  return SelectedLanguageISO.size() > 3 ? SelectedLanguageISO.substr(3) : std::string();
}

} // namespace Frelo
