// The reader for outside JSON: nesting and number limits with their line and column, brackets
// and numbers inside strings and comments left alone, and the parser's own errors located too.
#include "platform/core/json_reader.h"
#include "platform/core/settings.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using qm::JsonReader;
using testing::HasSubstr;

std::string nested(int depth, const std::string& inner = "1") {
  return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

std::string errorOf(const std::string& text, bool comments = false) {
  try {
    JsonReader::parse(text, comments);
    return "";
  } catch (const qm::JsonReadError& e) {
    return e.what();
  }
}

TEST(JsonReader, LimitsAreLocatedErrors) {
  const struct {
    const char* what;
    std::string text;
    std::string error; // empty: accepted
  } cases[] = {
      {"256 levels", nested(256), ""},
      {"257 levels", nested(257), "line 1, column 257: nested deeper than 256 levels"},
      {"100000 levels", nested(100000), "nested deeper than 256 levels"},
      {"objects count as levels", "{\"a\":" + nested(255, "{\"b\": 1}") + "}", "line 1, column 261: nested deeper"},
      {"brackets in strings", "[\"" + std::string(1000, '[') + "\\\"[\"]", ""},
      {"1e999", "{\n  \"x\": 1e999\n}", "line 2, column 8: number 1e999 is beyond the range of a double"},
      {"-1e999", "[-1e999]", "number -1e999 is beyond"},
      {"largest double", "[1.7976931348623157e308, 1e-999, -0.0]", ""},
      {"digits in strings", "[\"1e999\"]", ""},
      {"bad JSON", "{\n\"a\": }", "parse error at line 2, column 6"},
      {"a limit after bad JSON", "[1, ] " + nested(300), "line 1, column 263: nested deeper than 256 levels"},
      {"a number beyond after bad JSON", "{\"a\" 1} [1e999]", "line 1, column 10: number 1e999 is beyond"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = errorOf(c.text);
    if (c.error.empty()) EXPECT_EQ(error, "");
    else EXPECT_THAT(error, HasSubstr(c.error));
  }
  // Comments are skipped where they are allowed, with whatever they hold.
  EXPECT_EQ(errorOf("// [[[[ 1e999\n/* {{{{ */ [1]", true), "");
  EXPECT_THAT(errorOf("/* " + nested(300) + " */ " + nested(300), true),
              HasSubstr("line 1, column " + std::to_string(3 + 601 + 4 + 257) + ": nested deeper"));
}

TEST(JsonReader, DeeplyNestedSettingsFilesAreSetAside) {
  qmtest::TempDir dir;
  qmtest::writeFile(dir / "settings.json", "{\"Language\": " + nested(100000) + "}");
  qm::Settings s(dir / "settings.json");
  s.load();
  EXPECT_FALSE(s.hasKey("Language"));
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.json.unreadable"));
  // A site file as deep is passed over, and the next one still counts.
  qmtest::writeFile(dir / "site1.json", "{\"Language\": " + nested(100000) + "}");
  qmtest::writeFile(dir / "site2.json", "{\"Language\": \"EN\"}");
  s.loadSite({dir / "site1.json", dir / "site2.json"});
  EXPECT_EQ(s.getString("Language", ""), "EN");
}

} // namespace
