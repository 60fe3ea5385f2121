#include "app/explorers/explorers_components.h"

#include "platform/scene/type_registry.h"

void registerExplorersComponents(qm::TypeRegistry& registry) { (void)registry; }
