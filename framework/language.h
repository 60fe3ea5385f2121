// The framework's translation catalogue: phrases read from the PO file of the device's
// language ("Languages/language_es_ES.po" among the resources), independent of the
// application's stored "Language" setting. One instance, made and loaded on first use; an
// English device asks for en_EN and falls back to en_US. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace Frelo {

class Language {
public:
  // The catalogue, made and loaded (device language) on first access.
  static Language& Instance();
  // Drops the catalogue and the selected language (tests, a new engine).
  static void Reset();

  // The translation of `key`, or `key` itself when the catalogue has none.
  std::string Translate(const std::string& key) const;
  // Empties the catalogue and reads the file for `language` (es_ES); a missing file loads
  // DefaultLanguage instead. True only when the file for `language` itself was read.
  bool LoadLanguage(const std::string& language);

  // "es" of es_ES; empty before the first successful load.
  static std::string SelectedLocale();
  // "ES" of es_ES; empty before the first successful load.
  static std::string SelectedLanguage();
  static std::string SelectedLanguageISO;
  static const std::string DefaultLanguage;

  // The resource holding a language's catalogue.
  static std::string ResourcePath(const std::string& language);

  std::map<std::string, std::string> languageDicctionary;

private:
  static std::unique_ptr<Language>& slot();
};

} // namespace Frelo
