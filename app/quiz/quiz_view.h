// The quiz screen: the unit choice with its progress labels, a quiz of up to ten questions of
// the chosen unit drawn in random order, a tick or cross for two seconds after each answer (the
// answer itself turns pure green or red on a dark backing, `markBacking`, so the colour reads), and
// the score. Texts follow the stored setting "Language" (exactly "ES" is Spanish). The
// touch-mode controller resets it with SetStartQuiz and reads activeAnswers and finishQuiz.
//
// Threading: main thread only; the two-second wait is a task of this component.
#pragma once

#include "app/quiz/result_table.h"
#include "platform/core/component.h"
#include "platform/render/color.h"
#include "platform/scene/type_registry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {
class Text;
} // namespace qm

namespace qm {
class Image;
}

class QuizView : public qm::Component {
public:
  // Designer-set references.
  qm::Text* question = nullptr;
  qm::Text* question2 = nullptr;
  qm::Text* answer1 = nullptr; // each answer label's object carries the answer's button
  qm::Text* answer2 = nullptr;
  qm::Text* answer3 = nullptr;
  qm::Text* NumQuestions = nullptr;
  qm::Text* FinishAnswer = nullptr;
  qm::Text* BabyPercent = nullptr;
  qm::Text* FoodPercent = nullptr;
  qm::Text* VertebrarianPercent = nullptr;
  qm::Text* PlantsPercent = nullptr;
  qm::Text* PlanetPercent = nullptr;
  qm::Text* MachinePercent = nullptr;
  qm::SceneObject* SelectQuizContainer = nullptr;
  qm::SceneObject* SelectAnswerContainer = nullptr;
  qm::SceneObject* FinishQuizContainer = nullptr;
  qm::SceneObject* Tick1 = nullptr;
  qm::SceneObject* Tick2 = nullptr;
  qm::SceneObject* Tick3 = nullptr;
  qm::SceneObject* Cross1 = nullptr;
  qm::SceneObject* Cross2 = nullptr;
  qm::SceneObject* Cross3 = nullptr;

  // State of a quiz.
  std::optional<ResultTable> selectedUnity;
  std::vector<int> displayedQuestions;
  int MaxQuestions = 10;
  int numQuestions = 0;
  int CorrectAnswer = 0;
  int IdQuestion = 0;
  int CorrectRespondAnswer = 0;
  bool activeAnswers = false;
  bool finishQuiz = false;

  void start() override;
  void update() override;

  void SetStartQuiz();
  void selectUnity(int unity);
  void selectAnswer(int answer);
  void setPercents();
  void selectQuestion();
  bool CheckAnsweredQuestion(int index) const;
  void ShowFinishContainer();
  qm::Task WaitSeconds(int answer);

  static void reflect(qm::TypeBuilder<QuizView>& t);

  qm::Color markBacking{0.043f, 0.075f, 0.169f, 1}; // behind a marked answer (#0B132B)

private:
  void setAnswersInteractable(bool interactable);
  void clearMarks();
  // The marked answer's button image and its own colour, given back when the mark ends.
  qm::Image* marked_ = nullptr;
  qm::Color markedRest_;
  uint64_t waitTask_ = 0; // the pending answer wait, 0 when none
};
