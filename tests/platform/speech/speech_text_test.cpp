// What the synthesiser is given for a screen's text: line breaks as pauses, a quiz answer's letter
// said as the letter, the rest as written (escaped, so a "<" in a text is read, not taken as markup).
#include "platform/speech/speech_text.h"

#include <gtest/gtest.h>

namespace {

const std::string kPause = "<break time=\"450ms\"/>";
const std::string kLetter = "<say-as interpret-as=\"characters\">";

TEST(SpeechText, MarksPausesLettersAndEscapes) {
  struct Case {
    const char* text;
    std::string markup;
  } cases[] = {
      {"Las rocas", "<speak>Las rocas</speak>"},
      {"Uno\nDos", "<speak>Uno" + kPause + "Dos</speak>"},
      // A run of breaks is one pause; none before the first words or after the last.
      {"\nUno\n\n\r\nDos\n", "<speak>Uno" + kPause + "Dos" + kPause + "</speak>"},
      {"A) El agua", "<speak>" + kLetter + "A</say-as><break time=\"250ms\"/> El agua</speak>"},
      {"¿Qué es?\nB) Sol", "<speak>¿Qué es?" + kPause + kLetter + "B</say-as><break time=\"250ms\"/> Sol</speak>"},
      // Only a letter prefix at a line's start: not a letter inside a sentence, not "AB)" nor "A)x".
      {"Plan A) y B", "<speak>Plan A) y B</speak>"},
      {"AB) no", "<speak>AB) no</speak>"},
      {"A)x", "<speak>A)x</speak>"},
      {"1 < 2 & \"3\" > 'x'", "<speak>1 &lt; 2 &amp; &quot;3&quot; &gt; &apos;x&apos;</speak>"},
      {"<break time=\"9s\"/>", "<speak>&lt;break time=&quot;9s&quot;/&gt;</speak>"},
  };
  for (const auto& c : cases) EXPECT_EQ(qm::SpeechText::markup(c.text), c.markup) << c.text;
}

TEST(SpeechText, OneLineForTheLog) {
  EXPECT_EQ(qm::SpeechText::oneLine("Las montañas\nSon altas.\r\n\nMucho."), "Las montañas Son altas. Mucho.");
  EXPECT_EQ(qm::SpeechText::oneLine("Sin saltos"), "Sin saltos");
}

} // namespace
