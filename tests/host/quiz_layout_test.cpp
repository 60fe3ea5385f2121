// Every question of the package's quiz, in both languages, on the quiz screen as it shows one:
// the question and its three answers fit their boxes and keep clear of each other (LayoutCheck
// at 1920×1080). The panel is the real template, opened through the touch-mode controller.
#include "app/app_components.h"
#include "app/quiz/data_management.h"
#include "app/quiz/quiz_view.h"
#include "app/quiz/sqlite_database.h"
#include "host/window/font_set.h"
#include "host/window/layout_check.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

class QuizLayout : public EngineTest {
protected:
  QuizLayout() { DataManagement::Instance().DB.reset(); }
  ~QuizLayout() override { DataManagement::Instance().DB.reset(); }
  bool press(const std::string& path) {
    qm::SceneObject* o = engine->find(path);
    auto* b = o ? o->getComponent<qm::Button>() : nullptr;
    return b && b->press();
  }
};

TEST_F(QuizLayout, EveryQuestionAndItsAnswersFitTheScreenInBothLanguages) {
  const std::filesystem::path source = QM_SOURCE_DIR, package = std::filesystem::path(QM_BINARY_DIR) / "package";
  ASSERT_TRUE(std::filesystem::exists(package / "quillmere_quiz.db")) << "build the package_content target first";
  registerAppComponents(qm::TypeRegistry::global());
  for (const char* folder : {"templates", "textures"})
    std::filesystem::copy(source / "assets" / folder, engine->paths.assetsDir / folder,
                          std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(engine->paths.packageDir);
  std::filesystem::copy_file(package / "quillmere_quiz.db", engine->paths.packageDir / "quillmere_quiz.db");
  qm::SceneLoader(*engine).loadScene(source / "tests/app/quiz/quiz_scene.json");
  frames(1);
  ASSERT_TRUE(press("/Canvas/OpenQuiz"));
  frames(1);
  ASSERT_TRUE(press("/Canvas/Quiz/SelectQuizContainer/Unit1"));
  frames(1);
  auto* quiz = engine->find("/Canvas/Quiz")->getComponent<QuizView>();
  ASSERT_TRUE(quiz && quiz->question && quiz->answer1 && quiz->answer2 && quiz->answer3);

  qmtest::TempDir copy;
  SqliteDatabase db("quillmere_quiz.db", copy.path(), package);
  db.open(db.workingPath());
  FontSet fonts(source / "assets");
  ASSERT_TRUE(fonts.hasFont());
  LayoutCheck check(*engine, fonts);
  int checked = 0;
  for (const char* table : {"quiz", "quiz_en"}) {
    auto rows = db.executeQuery(std::string("SELECT * from ") + table);
    ASSERT_TRUE(rows);
    for (const ResultRow& row : rows->Rows) {
      // As the screen writes them.
      quiz->question->text = sqliteText(row["Question"]).value_or("");
      quiz->answer1->text = "A) " + sqliteText(row["Answer1"]).value_or("");
      quiz->answer2->text = "B) " + sqliteText(row["Answer2"]).value_or("");
      quiz->answer3->text = "C) " + sqliteText(row["Answer3"]).value_or("");
      std::string faults;
      for (const std::string& f : check.faults()) faults += "\n  " + f;
      EXPECT_EQ(faults, "") << table << " question " << sqliteInt(row["Id"]).value_or(-1);
      ++checked;
    }
  }
  EXPECT_GE(checked, 2 * 120);
  // The check does see the question's box: a question four times too long does not fit it.
  quiz->question->text = std::string(4 * 160, 'x') + " " + std::string(4 * 160, 'y');
  EXPECT_FALSE(check.faults().empty());
}

} // namespace
