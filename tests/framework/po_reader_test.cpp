/*
 * Feeds PO text straight from string literals to PoReader::read and compares the entries and
 * warnings it returns, so no engine or asset is needed. One table holds layouts that must read
 * without a warning. The other test mixes good and broken entries, to show that a broken one costs
 * only itself and is reported with its line.
 */
#include "framework/po_reader.h"

#include <gtest/gtest.h>

using Entries = std::map<std::string, std::string>;
using Frelo::PoReader;

namespace {

// A macro, because the cases join it to their own text as adjacent literals. In this header msgstr
// follows the empty msgid at once; where string lines stand between the two, they build a key
// instead.
#define PO_HEADER                                                                                                      \
  "# Quillmere 360 sample views.\nmsgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: quillmere\\n\"\n"                     \
  "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"

struct ReadCase {
  const char* name;
  const char* text;
  Entries expected;
};

} // namespace

TEST(PoReader, ReadsTheRestrictedLayout) {
  // In the escapes case the file's key keeps its backslashes, while the translation's \" and \n
  // become a quote and a line feed and its \t stays two characters.
  const ReadCase cases[] = {
      {"header, then a translation over two string lines",
       PO_HEADER "msgid \"Welcome\"\nmsgstr \"\"\n\"Bien\"\n\"venido\"\n",
       {{"Welcome", "Bienvenido"}}},
      {"a key over string lines",
       "msgid \"\"\n\"Good \"\n\"morning\"\nmsgstr \"Buenos dias\"\n",
       {{"Good morning", "Buenos dias"}}},
      {"untranslated entries are not stored",
       "msgid \"Hello\"\nmsgstr \"\"\n\nmsgid \"Bye\"\nmsgstr \"Adios\"\n",
       {{"Bye", "Adios"}}},
      {"escapes: \\\" and \\n in translations, keys as written, others kept",
       "msgid \"Say \\\"hi\\\"\"\nmsgstr \"Di \\\"hola\\\"\\nya\\t\"\n",
       {{"Say \\\"hi\\\"", "Di \"hola\"\nya\\t"}}},
      {"the first of two equal keys wins",
       "msgid \"Yes\"\nmsgstr \"Si\"\nmsgid \"Yes\"\nmsgstr \"Vale\"\n",
       {{"Yes", "Si"}}},
      {"comments, contexts and plural lines are skipped",
       "#, fuzzy\n#: views/main.json:3\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgid_plural \"Opens\"\nmsgstr "
       "\"Abrir\"\nmsgstr[0] \"x\"\n",
       {{"Open", "Abrir"}}},
      {"CR LF line ends and trailing blanks read as LF",
       "msgid \"One\"\r\nmsgstr \"Uno\"  \r\nmsgid \"\"\r\n\"Two\"\r\nmsgstr \"\"\r\n\"Dos\"\r\n",
       {{"One", "Uno"}, {"Two", "Dos"}}},
      {"an untranslated entry leaves nothing in the next continued key",
       "msgid \"Hello\"\nmsgstr \"\"\nmsgid \"\"\n\"World\"\nmsgstr \"Mundo\"\n",
       {{"World", "Mundo"}}},
      {"the last entry without a final line end", "msgid \"End\"\nmsgstr \"\"\n\"Fin\"", {{"End", "Fin"}}},
      {"an empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = PoReader::read(c.text, "t.po");
    // Whole maps are compared, so a stored header or untranslated key fails the case just as a
    // lost translation does.
    EXPECT_EQ(result.entries, c.expected);
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
  }
}

TEST(PoReader, RefusedEntriesAreSkippedWithTheirLineAndTheRestIsRead) {
  const std::string text = "msgid \"A\"\nmsgstr \"a\"\n"     // 1-2
                           "msgid \"B\nmsgstr \"b\"\n"       // 3: no closing quote
                           "msgid \"C\"\nmsgstr C\n"         // 5-6: unquoted translation
                           "msgid \"\"\n\"\nmsgstr \"d\"\n"  // 7-9: a lone quote as string line
                           "msgid \"E\"\nmsgstr \"\"\n\"e\n" // 10-12: unclosed string line
                           "msgid \"F\"\nmsgstr \"f\"\n"
                           "msgid\nmsgstr\n"; // 15-16: keywords alone are other lines
  auto result = PoReader::read(text, "Languages/language_es_ES.po");
  EXPECT_EQ(result.entries, (Entries{{"A", "a"}, {"F", "f"}}));
  ASSERT_EQ(result.warnings.size(), 4u);
  // A search back from position 0 matches only at the start, so this checks file and line and
  // leaves the wording free. The line is that of the faulty text, not of the entry: C starts on 5
  // but is reported on 6.
  EXPECT_EQ(result.warnings[0].rfind("Languages/language_es_ES.po:3: ", 0), 0u) << result.warnings[0];
  EXPECT_EQ(result.warnings[1].rfind("Languages/language_es_ES.po:6: ", 0), 0u) << result.warnings[1];
  EXPECT_EQ(result.warnings[2].rfind("Languages/language_es_ES.po:8: ", 0), 0u) << result.warnings[2];
  EXPECT_EQ(result.warnings[3].rfind("Languages/language_es_ES.po:12: ", 0), 0u) << result.warnings[3];
}
