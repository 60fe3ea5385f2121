// The device's system language as the framework names it: an ISO 639-1 code of the languages
// it knows ("es"), "en" for any other. Static; main thread only (reads the engine's application).
#pragma once

#include <string>

namespace Frelo {

class LibLanguage {
public:
  // "es" for a Spanish device; "en" for an unlisted language.
  static std::string GetLanguage();
  // "ES".
  static std::string GetLocale();
  // "es_ES".
  static std::string GetLanguageISO();
  // The code for a device locale ("es", "pt_BR", legacy codes such as "iw"); a Chinese locale
  // with a region or script (simplified or traditional) gives "en", plain "zh" gives "zh".
  static std::string CodeFor(const std::string& deviceCode);
};

} // namespace Frelo
