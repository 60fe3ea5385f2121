#include "framework/lib_language.h"

#include "platform/core/engine.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace Frelo {

namespace {

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

} // namespace

std::string LibLanguage::CodeFor(const std::string& deviceCode) {
  // Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  // English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  // Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
  // Romanian, Russian, Serbo-Croatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
  // Ukrainian, Vietnamese.
  static constexpr std::string_view known[] = {"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl",
                                               "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
                                               "id", "it", "ja", "ko", "lv", "lt", "nb", "pl", "pt", "ro",
                                               "ru", "sr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};
  // Other codes systems report for the same languages.
  static constexpr std::pair<std::string_view, std::string_view> aliases[] = {
      {"iw", "he"}, {"in", "id"}, {"no", "nb"}, {"nn", "nb"}, {"sh", "sr"}, {"hr", "sr"}, {"bs", "sr"}};
  // "zh_TW", "pt-BR": the language, then a region or script.
  size_t end = deviceCode.find_first_of("_-");
  std::string code;
  for (char c : deviceCode.substr(0, end)) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Simplified and traditional Chinese (a region or script given) have no code of their own.
  if (code == "zh" && end != std::string::npos) return "en";
  for (auto [from, to] : aliases)
    if (code == from) return std::string(to);
  for (auto k : known)
    if (code == k) return code;
  return "en";
}

std::string LibLanguage::GetLanguage() { return CodeFor(qm::engine().application.deviceLocale()); }

std::string LibLanguage::GetLocale() { return upper(GetLanguage()); }

std::string LibLanguage::GetLanguageISO() {
  std::string code = GetLanguage();
  return code + "_" + upper(code);
}

} // namespace Frelo
