// The quiz screen played on the real panel template, opened through the touch-mode controller
// as the application does, over question files made by the test.
#include "app/app_components.h"
#include "app/quiz/quiz_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "quiz_fixture.h"

#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>

namespace {

// The answer labels' colour when no result is showing, given as 0-255 channels scaled to 0-1.
const qm::Color kBrown{107.0f / 255.0f, 49.0f / 255.0f, 26.0f / 255.0f, 1.0f};
const std::string kPanel = "/Canvas/Quiz";

} // namespace

// Drives the real panel by object path. Each test makes its question file first, then calls
// openQuiz, and from there presses buttons, steps frames and reads labels, visibility and the
// view's own fields.
class QuizScreen : public QuizTest {
protected:
  // The component types are registered and the assets copied before any test loads the scene that
  // needs them.
  QuizScreen() {
    registerAppComponents(qm::TypeRegistry::global());
    const std::filesystem::path source = QM_SOURCE_DIR;
    for (const char* folder : {"templates", "textures"})
      std::filesystem::copy(source / "assets" / folder, engine->paths.assetsDir / folder,
                            std::filesystem::copy_options::recursive);
  }

  // Loads the scene (the controller opens the database at start) and opens the quiz panel.
  void openQuiz(const std::string& language) {
    // The language goes in before the load so that texts written while the scene starts or the
    // panel opens already use it.
    setLanguage(language);
    qm::SceneLoader(*engine).loadScene(std::filesystem::path(QM_SOURCE_DIR) / "tests/app/quiz/quiz_scene.json");
    frames(1);
    ASSERT_TRUE(press("/Canvas/OpenQuiz"));
    frames(1);
    // The ASSERT macros need a function returning void, so the view is handed back through the
    // field.
    quiz = object(kPanel).getComponent<QuizView>();
    ASSERT_NE(quiz, nullptr);
  }

  // Throws instead of returning null, so a mistyped path fails with its name and callers can chain
  // on the result.
  qm::SceneObject& object(const std::string& path) {
    qm::SceneObject* o = engine->find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  qm::Text& label(const std::string& path) { return *object(kPanel + "/" + path).getComponent<qm::Text>(); }
  std::string text(const std::string& path) { return label(path).text; }
  bool shown(const std::string& path) { return object(kPanel + "/" + path).activeInHierarchy(); }
  // A leading slash means a path from the scene root; anything else is taken below the panel. The
  // result is false when there is no button or the button refuses the press, which tests use to
  // show that input is blocked.
  bool press(const std::string& path) {
    auto* b = object(path.front() == '/' ? path : kPanel + "/" + path).getComponent<qm::Button>();
    return b && b->press();
  }
  std::string answer(int n) { return "SelectAnswerContainer/Answer" + std::to_string(n); }
  bool anyAnswerInteractable() {
    for (int n = 1; n <= 3; ++n)
      if (object(kPanel + "/" + answer(n)).getComponent<qm::Button>()->interactable) return true;
    return false;
  }
  // The unit choice counts as showing only when the other parts of the panel are hidden too, so a
  // leftover counter or score also fails the check.
  bool onUnitChoice() {
    return shown("SelectQuizContainer") && !shown("SelectAnswerContainer") && !shown("Counter") &&
           !shown("FinishQuizContainer");
  }

  // Null until openQuiz has run; the scene object owns the component.
  QuizView* quiz = nullptr;
};

TEST_F(QuizScreen, TenOfTwentyFiveEachOnceWithMarksThenScore) {
  std::vector<QuizRow> rows;
  // Spreads the right answer over all three buttons: ids 1, 2, 3 give 2, 3, 1. The loop below
  // works out the same value from the id.
  for (int id = 1; id <= 25; ++id) rows.push_back({id, 1, id % 3 + 1});
  makeQuizDb(packageCopy(), rows);
  openQuiz("ES");
  EXPECT_TRUE(onUnitChoice());
  EXPECT_EQ(text("Question"), "Jugar es muy sencillo, elige una de las seis categorías y responde a las preguntas. "
                              "¡Cuantas más aciertes, más puntos acumularás!");
  EXPECT_EQ(text("FinishQuizContainer/Replay"),
            "Vuelve a jugar con otro tema o descubre nuevas preguntas en el mismo.");
  EXPECT_EQ(text("SelectQuizContainer/BabyPercent"), "Completado al 0%");
  EXPECT_EQ(text("SelectQuizContainer/Unit1/Label"), "El cuerpo humano y el crecimiento");

  ASSERT_TRUE(press("SelectQuizContainer/Unit1"));
  // Sets, so a question asked twice would leave `asked` with fewer than ten entries.
  std::set<int> asked, right;
  for (int q = 1; q <= 10; ++q) {
    SCOPED_TRACE(q);
    ASSERT_TRUE(shown("SelectAnswerContainer") && shown("Counter") && !shown("SelectQuizContainer"));
    EXPECT_EQ(text("Counter"), "Pregunta " + std::to_string(q) + "/10");
    const int id = quiz->IdQuestion;
    asked.insert(id);
    const std::string es = "ES " + std::to_string(id);
    EXPECT_EQ(text("Question"), es);
    EXPECT_EQ(text(answer(1)), "A) " + es + " a");
    EXPECT_EQ(text(answer(3)), "C) " + es + " c");
    ASSERT_EQ(quiz->CorrectAnswer, id % 3 + 1);

    // Odd questions are answered right and even ones wrong, which makes five of ten. The wrong
    // choice steps to the next button, 1 to 2, 2 to 3 and 3 to 1, so it can't hit the right one.
    const bool correct = q % 2 == 1;
    const int chosen = correct ? quiz->CorrectAnswer : quiz->CorrectAnswer % 3 + 1;
    if (correct) right.insert(id);
    ASSERT_TRUE(press(answer(chosen)));
    frames(15); // 1.5 s into the result
    const std::string n = std::to_string(chosen);
    EXPECT_EQ(label(answer(chosen)).color, correct ? qm::Color::green() : qm::Color::red());
    auto* backing = object(kPanel + std::string("/") + answer(chosen)).getComponent<qm::Image>();
    ASSERT_NE(backing, nullptr);
    // Copied while the result is still up, so this is the marked backing.
    const qm::Color rest = backing->color;
    EXPECT_EQ(rest, quiz->markBacking) << "the pure colour on a dark backing";
    EXPECT_EQ(shown("SelectAnswerContainer/Tick" + n), correct);
    EXPECT_EQ(shown("SelectAnswerContainer/Cross" + n), !correct);
    EXPECT_FALSE(anyAnswerInteractable());
    EXPECT_FALSE(press(answer(chosen))); // no second answer meanwhile
    // A frame is 0.1 s, so 15 + 6 frames make 2.1 s, just past the two-second result; the next
    // pass then finds the next question in place.
    frames(6);
    EXPECT_EQ(label(answer(chosen)).color, kBrown);
    EXPECT_NE(backing->color, quiz->markBacking) << "and its own colour back";
    EXPECT_FALSE(shown("SelectAnswerContainer/Tick" + n) || shown("SelectAnswerContainer/Cross" + n));
  }
  EXPECT_EQ(asked.size(), 10u);
  EXPECT_TRUE(shown("FinishQuizContainer") && !shown("SelectAnswerContainer") && !shown("Counter") &&
              !shown("SelectQuizContainer"));
  EXPECT_EQ(text("FinishQuizContainer/FinishAnswer"), "¡Enhorabuena! Has acertado 5 preguntas.");
  EXPECT_EQ(text("Question"), "");
  EXPECT_TRUE(quiz->finishQuiz && quiz->activeAnswers);
  for (int id : asked) {
    // Only right answers are marked, and in both tables although the round was played in Spanish.
    // A wrong one stays NULL, so it can be asked again.
    const auto mark = right.count(id) ? std::optional<int>(1) : std::nullopt;
    EXPECT_EQ(answeredMark(workingCopy(), "quiz", id), mark) << id;
    EXPECT_EQ(answeredMark(workingCopy(), "quiz_en", id), mark) << id;
  }

  ASSERT_TRUE(press("FinishQuizContainer/BackToLevels"));
  frames(1);
  EXPECT_TRUE(onUnitChoice());
  // Five marked of the unit's 25 questions is 20%, so going back has recomputed the label that
  // read 0% at the start.
  EXPECT_EQ(text("SelectQuizContainer/BabyPercent"), "Completado al 20%");
  EXPECT_FALSE(quiz->activeAnswers || quiz->finishQuiz);
}

TEST_F(QuizScreen, FourRowsThenTwentyFiveInEnglish) {
  // Ids must not overlap because both units share one table: unit 3 takes 1 to 4, unit 5 takes 100
  // to 124.
  auto rows = unitRows(3, 1, 4, 2);
  auto big = unitRows(5, 100, 25);
  rows.insert(rows.end(), big.begin(), big.end());
  makeQuizDb(packageCopy(), rows);
  openQuiz("EN");
  EXPECT_EQ(text("Question"), "It’s simple to play. Select one of the six categories and answer the questions. "
                              "The more correct answers you get, the more points you’ll earn!");
  EXPECT_EQ(text("FinishQuizContainer/Replay"), "Replay another topic or discover new questions in the same.");
  EXPECT_EQ(text("SelectQuizContainer/FoodPercent"), "0% completed");
  EXPECT_EQ(text("SelectQuizContainer/Unit3/Label"), "Food and nutrition");

  ASSERT_TRUE(press("SelectQuizContainer/Unit3"));
  std::set<int> asked;
  for (int q = 1; q <= 4; ++q) {
    // A unit with fewer than ten open questions is played whole, so the total shown is 4.
    EXPECT_EQ(text("Counter"), "Question " + std::to_string(q) + "/4");
    asked.insert(quiz->IdQuestion);
    EXPECT_EQ(text("Question"), "EN " + std::to_string(quiz->IdQuestion));
    ASSERT_TRUE(press(answer(1))); // always wrong: the right one is 2
    frames(21);
  }
  EXPECT_EQ(asked, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(text("FinishQuizContainer/FinishAnswer"), "Congratulations! You have guessed 0 questions.");
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(answeredMark(workingCopy(), "quiz_en", id), std::nullopt);

  ASSERT_TRUE(press("FinishQuizContainer/BackToLevels"));
  ASSERT_TRUE(press("SelectQuizContainer/Unit5"));
  // The total is worked out anew for each unit: the 4 of the previous round must not carry over,
  // and 25 rows are cut to 10.
  EXPECT_EQ(quiz->MaxQuestions, 10);
  EXPECT_EQ(text("Counter"), "Question 1/10");
}

// Sets the score and calls the finish step directly, without playing a round. Zero takes the
// plural, and changing the language between cases shows that it is read at each call.
TEST_F(QuizScreen, ScoreNounFollowsCountAndLanguage) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 3));
  openQuiz("ES");
  struct Case {
    const char* language;
    int right;
    const char* message;
  };
  for (const Case& c : {Case{"ES", 0, "¡Enhorabuena! Has acertado 0 preguntas."},
                        Case{"ES", 1, "¡Enhorabuena! Has acertado 1 pregunta."},
                        Case{"EN", 1, "Congratulations! You have guessed 1 question."},
                        Case{"EN", 7, "Congratulations! You have guessed 7 questions."}}) {
    setLanguage(c.language);
    quiz->CorrectRespondAnswer = c.right;
    quiz->ShowFinishContainer();
    EXPECT_EQ(text("FinishQuizContainer/FinishAnswer"), c.message);
  }
}

// The first question runs its full course, while the second is left half a second into its result,
// when the delayed step to the next question is still due.
TEST_F(QuizScreen, BackDuringTheResultDropsThePendingWait) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 4));
  openQuiz("ES");
  ASSERT_TRUE(press("SelectQuizContainer/Unit1"));
  const int first = quiz->IdQuestion;
  ASSERT_TRUE(press(answer(1))); // right
  frames(21);
  ASSERT_TRUE(press(answer(1)));
  frames(5);
  ASSERT_TRUE(label(answer(1)).color == qm::Color::green());

  // The panel's back button during an unfinished quiz returns to the unit choice.
  ASSERT_TRUE(press("BackButton"));
  // Three seconds, well beyond the 1.5 s the result had left, so a wait that survived would have
  // moved the quiz on by now.
  frames(30);
  EXPECT_TRUE(object(kPanel).activeInHierarchy());
  EXPECT_TRUE(onUnitChoice());
  EXPECT_EQ(quiz->numQuestions, 0);
  EXPECT_TRUE(quiz->displayedQuestions.empty());
  EXPECT_EQ(label(answer(1)).color, kBrown);
  EXPECT_FALSE(shown("SelectAnswerContainer/Tick1"));
  EXPECT_EQ(answeredMark(workingCopy(), "quiz", first), 1); // answers already given stay marked
  // Two of four: the second answer counts although its result was cut short, so the mark is
  // written at the press and not after the wait.
  EXPECT_EQ(text("SelectQuizContainer/BabyPercent"), "Completado al 50%");

  ASSERT_TRUE(press("SelectQuizContainer/Unit1"));
  EXPECT_TRUE(anyAnswerInteractable());
  // Only the two unmarked questions are left to ask.
  EXPECT_EQ(text("Counter"), "Pregunta 1/2");
}

// Unit 6 has no rows, so the press must leave the screen as it was and log the reason.
TEST_F(QuizScreen, UnitWithoutQuestionsStaysOnTheUnitChoice) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 4));
  openQuiz("ES");
  ASSERT_TRUE(press("SelectQuizContainer/Unit6"));
  frames(1);
  EXPECT_TRUE(onUnitChoice());
  EXPECT_FALSE(quiz->activeAnswers);
  EXPECT_TRUE(log.contains("No questions for unit 6"));
}

TEST_F(QuizScreen, RefusedDatabaseStaysOnTheUnitChoice) {
  openQuiz("ES"); // no package copy: the database refuses every query
  EXPECT_EQ(text("SelectQuizContainer/BabyPercent"), "Completado al 0%");
  ASSERT_TRUE(press("SelectQuizContainer/Unit1"));
  frames(1);
  EXPECT_TRUE(onUnitChoice());
  EXPECT_TRUE(log.contains("No questions for unit 1"));
}

// Breaks the database in mid-session to show that a failed write or read is logged and leaves the
// screen usable.
TEST_F(QuizScreen, AFailingQueryEndsItsStepAndTheQuizGoesOn) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 4));
  openQuiz("ES");
  // The English table goes away under the open connection: marking a right answer now fails.
  sqlite3* db = nullptr;
  // A second connection drops the table, so the quiz's own stays open and `quiz` can still be read
  // in Spanish.
  ASSERT_EQ(sqlite3_open(workingCopy().string().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE quiz_en;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  ASSERT_TRUE(press("SelectQuizContainer/Unit1"));
  // The right answer is needed here, since a wrong one writes no mark and would not touch the
  // missing table.
  ASSERT_TRUE(press(answer(quiz->CorrectAnswer)));
  frames(21); // past the two-second result
  EXPECT_TRUE(log.contains("Quiz: marking question"));
  // The failed mark does not hold up the round: the next question comes and takes answers.
  EXPECT_EQ(text("Counter"), "Pregunta 2/4");
  EXPECT_TRUE(anyAnswerInteractable());

  // In English every read fails: the unit choice stays, with its labels.
  quiz->SetStartQuiz();
  setLanguage("EN");
  // The percentages are asked for again after the language change, and with no table to count in
  // they fall back to 0%.
  quiz->setPercents();
  EXPECT_EQ(text("SelectQuizContainer/BabyPercent"), "0% completed");
  ASSERT_TRUE(press("SelectQuizContainer/Unit1"));
  frames(1);
  EXPECT_TRUE(onUnitChoice());
  EXPECT_TRUE(log.contains("Quiz: the questions of unit 1 failed"));
}
