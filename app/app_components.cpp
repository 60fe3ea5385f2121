#include "app/app_components.h"

#include "platform/scene/type_registry.h"

void registerAppComponents(qm::TypeRegistry& registry) { (void)registry; }
