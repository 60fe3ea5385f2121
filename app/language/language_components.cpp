#include "app/language/language_components.h"

#include "platform/scene/type_registry.h"

void registerLanguageComponents(qm::TypeRegistry& registry) { (void)registry; }
