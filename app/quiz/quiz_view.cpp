/*
 * Runs a round as a loop of calls: selectUnity loads the rows and calls selectQuestion,
 * selectAnswer starts the WaitSeconds task, and that task scores the answer, waits and calls
 * selectQuestion again until ShowFinishContainer ends the round. The rows stay in selectedUnity
 * throughout, so marking an answer in the database does not change the set being drawn from.
 * SetStartQuiz has to run between two rounds, because selectUnity resets neither the question
 * count nor the list of rows already shown.
 */
#include "app/quiz/quiz_view.h"

#include "app/quiz/data_management.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <string>

namespace {

bool spanish() { return qm::engine().settings.getString("Language") == "ES"; }

const qm::Color kBrown{107.0f / 255.0f, 49.0f / 255.0f, 26.0f / 255.0f, 1.0f};

void setText(qm::Text* label, const std::string& text) {
  if (label) label->text = text;
}
void setShown(qm::SceneObject* o, bool shown) {
  if (o) o->setActive(shown);
}
void setShown(qm::Text* label, bool shown) {
  if (label) label->gameObject().setActive(shown);
}
std::string textOf(const ResultRow& row, const char* column) { return sqliteText(row[column]).value_or(""); }

// A query that fails (a damaged or foreign working copy) ends the step it serves with one log
// line instead of escaping: the screen stays on a state the user can leave.
template <typename F> bool guarded(const std::string& what, F&& step) {
  // Callers that want a value set a fallback beforehand, which a throwing step leaves as it was.
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    qm::Log::error("Quiz: " + what + " failed: " + e.what());
    return false;
  }
}

} // namespace

void QuizView::start() { setPercents(); }

void QuizView::update() {
  // The question label is shared with the running quiz, so the introduction must stop being
  // written once activeAnswers is set. Until then each update rewrites it, which also picks up a
  // change of language.
  if (activeAnswers) return;
  if (spanish()) {
    setText(question, "Jugar es muy sencillo, elige una de las seis categorías y responde a las preguntas. "
                      "¡Cuantas más aciertes, más puntos acumularás!");
    setText(question2, "Vuelve a jugar con otro tema o descubre nuevas preguntas en el mismo.");
  } else {
    setText(question, "It’s simple to play. Select one of the six categories and answer the questions. "
                      "The more correct answers you get, the more points you’ll earn!");
    setText(question2, "Replay another topic or discover new questions in the same.");
  }
}

void QuizView::SetStartQuiz() {
  // A pending answer wait would otherwise end by asking for a question of a quiz that is gone.
  if (waitTask_ != 0) {
    stopTask(waitTask_);
    waitTask_ = 0;
  }
  // Stopping the task during its two seconds skips the clean-up after the wait, so the colours,
  // ticks and crosses have to be put back here.
  clearMarks();
  setShown(SelectQuizContainer, true);
  setShown(SelectAnswerContainer, false);
  setShown(NumQuestions, false);
  setShown(FinishQuizContainer, false);
  CorrectRespondAnswer = 0;
  // numQuestions and displayedQuestions have to be reset together: the draw in selectQuestion
  // relies on the list holding one entry for each earlier question.
  numQuestions = 0;
  activeAnswers = false;
  finishQuiz = false;
  selectedUnity.reset();
  displayedQuestions.clear();
  setPercents();
}

void QuizView::setPercents() {
  auto& data = DataManagement::Instance();
  const bool es = spanish();
  auto write = [&](qm::Text* label, int unity) {
    // Stays "0%" when the query throws. A share of 33% becomes "Completado al 33%" or "33%
    // completed".
    std::string percent = "0%";
    guarded("the share of unit " + std::to_string(unity), [&] { percent = data.GetAnsweredQuestion(unity); });
    setText(label, es ? "Completado al " + percent : percent + " completed");
  };
  write(BabyPercent, 1);
  write(FoodPercent, 3);
  write(VertebrarianPercent, 5);
}

void QuizView::selectUnity(int unity) {
  std::optional<ResultTable> questions;
  guarded("the questions of unit " + std::to_string(unity),
          [&] { questions = DataManagement::Instance().GetUnityQuestions(unity); });
  if (!questions || questions->rowCount() == 0) {
    // Nothing to ask (no rows, or the database refuses queries): stay on the unit choice.
    qm::Log::error("No questions for unit " + std::to_string(unity));
    return;
  }
  selectedUnity = std::move(questions);
  // A unit with 4 rows gives a quiz of 4, one with 25 a quiz of 10. With a limit above the row
  // count, the search for an unused row in selectQuestion would not end.
  MaxQuestions = std::min(10, static_cast<int>(selectedUnity->rowCount()));
  activeAnswers = true;
  finishQuiz = false;
  setShown(SelectQuizContainer, false);
  setShown(SelectAnswerContainer, true);
  setShown(NumQuestions, true);
  setShown(FinishQuizContainer, false);
  selectQuestion();
}

void QuizView::selectQuestion() {
  setAnswersInteractable(true);
  // Counted before the check, so with MaxQuestions at 4 the fifth call goes to the result instead
  // of a question.
  ++numQuestions;
  if (numQuestions > MaxQuestions) {
    ShowFinishContainer();
    return;
  }
  if (!selectedUnity) return;
  const int count = static_cast<int>(selectedUnity->rowCount());
  // Draws again until the row is new. At question 3 of 4 two rows are used, and since MaxQuestions
  // is at most the row count, a free one is left.
  int index = engine().random.range(0, count);
  while (!CheckAnsweredQuestion(index)) index = engine().random.range(0, count);
  displayedQuestions.push_back(index);

  setText(NumQuestions, std::string(spanish() ? "Pregunta " : "Question ") + std::to_string(numQuestions) + "/" +
                            std::to_string(MaxQuestions));
  const ResultRow& row = selectedUnity->Rows[static_cast<size_t>(index)];
  setText(question, textOf(row, "Question"));
  setText(answer1, "A) " + textOf(row, "Answer1"));
  setText(answer2, "B) " + textOf(row, "Answer2"));
  setText(answer3, "C) " + textOf(row, "Answer3"));
  // Without a readable number the correct answer becomes 0, which matches none of the answers 1 to
  // 3, so each choice counts as wrong.
  CorrectAnswer = sqliteInt(row["GoodAnswer"]).value_or(0);
  IdQuestion = sqliteInt(row["Id"]).value_or(0);
}

// True when the row has not been shown yet, which is the case selectQuestion accepts.
bool QuizView::CheckAnsweredQuestion(int index) const {
  return std::find(displayedQuestions.begin(), displayedQuestions.end(), index) == displayedQuestions.end();
}

void QuizView::ShowFinishContainer() {
  // activeAnswers stays true here, so update does not write the introduction over the question
  // label emptied below; SetStartQuiz clears it.
  finishQuiz = true;
  const int n = CorrectRespondAnswer;
  const bool es = spanish();
  std::string noun = es ? " pregunta" : " question";
  if (n != 1) noun += "s";
  setText(FinishAnswer, std::string(es ? "¡Enhorabuena! Has acertado " : "Congratulations! You have guessed ") +
                            std::to_string(n) + noun + ".");
  setText(question, "");
  setShown(SelectQuizContainer, false);
  setShown(SelectAnswerContainer, false);
  setShown(NumQuestions, false);
  setShown(FinishQuizContainer, true);
}

void QuizView::selectAnswer(int answer) {
  // Locked before the wait starts, so a second press cannot score the same question twice;
  // selectQuestion unlocks them.
  setAnswersInteractable(false);
  waitTask_ = startTask(WaitSeconds(answer));
}

qm::Task QuizView::WaitSeconds(int answer) {
  qm::Text* label = answer == 1 ? answer1 : answer == 2 ? answer2 : answer3;
  qm::SceneObject* tick = answer == 1 ? Tick1 : answer == 2 ? Tick2 : Tick3;
  qm::SceneObject* cross = answer == 1 ? Cross1 : answer == 2 ? Cross2 : Cross3;
  if (auto* image = label ? label->gameObject().getComponent<qm::Image>() : nullptr) {
    marked_ = image;
    markedRest_ = image->color;
    image->color = markBacking;
  }
  // Scored before the wait, so leaving the quiz during the two seconds keeps the mark in the
  // database.
  if (answer == CorrectAnswer) {
    if (label) label->color = qm::Color::green();
    ++CorrectRespondAnswer;
    guarded("marking question " + std::to_string(IdQuestion),
            [&] { DataManagement::Instance().SetCorrectAnswer(IdQuestion); });
    setShown(tick, true);
    setShown(cross, false);
  } else {
    if (label) label->color = qm::Color::red();
    setShown(tick, false);
    setShown(cross, true);
  }
  co_await qm::waitSeconds(2);
  if (label) label->color = kBrown;
  if (marked_) marked_->color = markedRest_;
  marked_ = nullptr;
  setShown(tick, false);
  setShown(cross, false);
  // Cleared before moving on, so a later SetStartQuiz does not try to stop a task that has ended.
  waitTask_ = 0;
  selectQuestion();
}

void QuizView::setAnswersInteractable(bool interactable) {
  for (qm::Text* label : {answer1, answer2, answer3})
    if (auto* button = label ? label->gameObject().getComponent<qm::Button>() : nullptr)
      button->interactable = interactable;
}

void QuizView::clearMarks() {
  for (qm::Text* label : {answer1, answer2, answer3})
    if (label) label->color = kBrown;
  if (marked_) marked_->color = markedRest_;
  marked_ = nullptr;
  for (qm::SceneObject* mark : {Tick1, Tick2, Tick3, Cross1, Cross2, Cross3}) setShown(mark, false);
}

// The strings are the registered names and do not follow the C++ ones: renaming a member leaves
// its registered name unchanged until the string is edited too.
void QuizView::reflect(qm::TypeBuilder<QuizView>& t) {
  t.field("question", &QuizView::question)
      .field("question2", &QuizView::question2)
      .field("answer1", &QuizView::answer1)
      .field("answer2", &QuizView::answer2)
      .field("answer3", &QuizView::answer3)
      .field("NumQuestions", &QuizView::NumQuestions)
      .field("FinishAnswer", &QuizView::FinishAnswer)
      .field("BabyPercent", &QuizView::BabyPercent)
      .field("FoodPercent", &QuizView::FoodPercent)
      .field("VertebrarianPercent", &QuizView::VertebrarianPercent)
      .field("PlantsPercent", &QuizView::PlantsPercent)
      .field("PlanetPercent", &QuizView::PlanetPercent)
      .field("MachinePercent", &QuizView::MachinePercent)
      .field("SelectQuizContainer", &QuizView::SelectQuizContainer)
      .field("SelectAnswerContainer", &QuizView::SelectAnswerContainer)
      .field("FinishQuizContainer", &QuizView::FinishQuizContainer)
      .field("Tick1", &QuizView::Tick1)
      .field("Tick2", &QuizView::Tick2)
      .field("Tick3", &QuizView::Tick3)
      .field("Cross1", &QuizView::Cross1)
      .field("Cross2", &QuizView::Cross2)
      .field("Cross3", &QuizView::Cross3)
      .op("SetStartQuiz", &QuizView::SetStartQuiz)
      .op("selectUnity", &QuizView::selectUnity)
      .op("selectAnswer", &QuizView::selectAnswer)
      .op("setPercents", &QuizView::setPercents)
      .op("selectQuestion", &QuizView::selectQuestion)
      .op("ShowFinishContainer", &QuizView::ShowFinishContainer);
}
