// `quillmere po FILE`, the translator's check, as a translator runs it.
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class PoCommand : public ::testing::Test {
protected:
  // Builds the command line as a translator would type it, with the executable and subcommand
  // first.
  qmtest::CommandResult po(std::vector<std::string> args) {
    args.insert(args.begin(), {QM_HOST_EXE, "po"});
    return qmtest::runCommand(args);
  }
  qmtest::TempDir dir;
};

TEST_F(PoCommand, ListsTheCatalogueAsJsonAndWarnsAboutRefusedEntries) {
  auto file = dir / "language_es_ES.po";
  qmtest::writeFile(
      file, "msgid \"\"\nmsgstr \"\"\n\"Language: es\\n\"\n\nmsgid \"Hello\"\nmsgstr \"Hola\\nmundo\"\n"
            "msgid \"Broken\nmsgstr \"x\"\nmsgid \"Untranslated\"\nmsgstr \"\"\nmsgid \"Bad\\xff\"\nmsgstr \"Mal\"\n");
  auto r = po({file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto listed = nlohmann::json::parse(r.out);
  // Equality also proves what is left out: the header, the broken entry and the untranslated one.
  // The \n in the translation becomes a real line break, while \xff in the key stays as typed,
  // backslash included.
  EXPECT_EQ(listed, (nlohmann::json{{"Hello", "Hola\nmundo"}, {"Bad\\xff", "Mal"}}));
  EXPECT_NE(r.err.find(file.string() + ":7: entry skipped"), std::string::npos) << r.err;
}

TEST_F(PoCommand, ExitCodesTellUnreadableFilesFromBadCommandLines) {
  EXPECT_EQ(po({(dir / "missing.po").string()}).exitCode, 1);
  EXPECT_EQ(po({dir.str()}).exitCode, 1) << "a folder is no catalogue";
  for (std::vector<std::string> bad : {std::vector<std::string>{}, {"a.po", "b.po"}, {"--frobnicate"}}) {
    auto r = po(bad);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("usage: quillmere po FILE"), std::string::npos);
  }
  // An empty file is still a readable catalogue: it lists as an empty JSON object with exit code
  // 0, unlike the missing file above.
  auto empty = dir / "empty.po";
  qmtest::writeFile(empty, "");
  auto r = po({empty.string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::object());
}

} // namespace
