#include "app/quiz/quiz_components.h"

#include "platform/scene/type_registry.h"

void registerQuizComponents(qm::TypeRegistry& registry) { (void)registry; }
