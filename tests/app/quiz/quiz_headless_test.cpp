// The quiz played end to end by the headless host: over its own small scene, a first run
// installs the working copy and answers four questions, a second run (another language) finds
// the marks and finishes the unit; then the panel inside the default scene, on the package's
// own question file.
#include "quiz_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kHere = std::filesystem::path(QM_SOURCE_DIR) / "tests" / "app" / "quiz";

} // namespace

TEST(QuizHeadless, PlayRestartAndTheMarksRemain) {
  qmtest::TempDir dir;
  makeQuizDb(dir / "package" / "quillmere_quiz.db", unitRows(1, 1, 4, /*good=*/2));
  auto run = [&](const std::string& script, const std::string& language) {
    return qmtest::runCommand({QM_HOST_EXE, "--headless", "--scene", (kHere / "quiz_scene.json").string(), "--script",
                               (kHere / script).string(), "--data-dir", (dir / "data").string(), "--config-dir",
                               (dir / "config").string(), "--cache-dir", (dir / "cache").string(), "--package-dir",
                               (dir / "package").string(), "--set", "Language=" + language});
  };
  auto first = run("quiz_play.script", "ES");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  // The order is random: three of the four questions carry the mark, in the English table too.
  int marked = 0;
  for (int id = 1; id <= 4; ++id) marked += answeredMark(dir / "data" / "quillmere_quiz.db", "quiz_en", id) == 1;
  EXPECT_EQ(marked, 3);

  auto second = run("quiz_restart.script", "EN");
  ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(answeredMark(dir / "data" / "quillmere_quiz.db", "quiz", id), 1) << id;
}

TEST(QuizHeadless, DefaultSceneOpensTheQuizOnThePackageQuestions) {
  qmtest::TempDir dir;
  auto result = qmtest::runCommand({QM_HOST_EXE, "--headless", "--offline", "--script",
                                    (kHere / "quiz_main_scene.script").string(), "--data-dir", (dir / "data").string(),
                                    "--config-dir", (dir / "config").string(), "--cache-dir", (dir / "cache").string(),
                                    "--package-dir", (std::filesystem::path(QM_BINARY_DIR) / "package").string()});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "quillmere_quiz.db"));
}
