/*
 * Adds QuizView to the given registry under the name "QuizView".
 */
#include "app/quiz/quiz_components.h"

#include "app/quiz/quiz_view.h"
#include "platform/scene/type_registry.h"

void registerQuizComponents(qm::TypeRegistry& registry) { registry.add<QuizView>("QuizView"); }
