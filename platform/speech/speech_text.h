// What the synthesiser is given for a text shown on a screen: the text as written, as SSML, with
// its line breaks made pauses and a quiz answer's letter prefix ("A) ", "B) ") said as the letter
// (an English "A" would otherwise be read as the article). Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace qm {

class SpeechText {
public:
  static std::string markup(std::string_view text);
  // The text on one line, as the headless log shows it: line breaks become spaces.
  static std::string oneLine(std::string_view text);
};

} // namespace qm
