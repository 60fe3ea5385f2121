/*
 * Brings a typed class code into the one form the topics use and builds the topic strings; the
 * builders join their arguments unchecked, so a typed code has to pass normalCode first.
 */
#include "plugins/push/tour_topics.h"

#include <algorithm>
#include <cctype>

std::optional<std::string> TourTopics::normalCode(std::string_view typed) {
  std::string code;
  for (char c : typed) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == '-') continue;
    code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Measured without blanks and hyphens: "abc-d2 3f" has become "ABCD23F", seven characters, and
  // passes. A typed 0 or O is refused below, not mapped to a look-alike.
  if (code.size() < kMinCodeLength || code.size() > kMaxCodeLength) return std::nullopt;
  if (!std::all_of(code.begin(), code.end(), [](char c) { return kCodeAlphabet.find(c) != std::string_view::npos; }))
    return std::nullopt;
  return code;
}

bool TourTopics::validClientId(std::string_view id) {
  return id.size() == 33 && id[0] == 't' &&
         std::all_of(id.begin() + 1, id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string TourTopics::command(const std::string& code) { return "tour/" + code + "/command"; }

std::string TourTopics::presence(const std::string& code, const std::string& id) {
  return "tour/" + code + "/devices/" + id + "/presence";
}

std::string TourTopics::direction(const std::string& code, const std::string& id) {
  return "tour/" + code + "/devices/" + id + "/direction";
}
