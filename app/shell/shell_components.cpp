#include "app/shell/shell_components.h"

#include "platform/scene/type_registry.h"

void registerShellComponents(qm::TypeRegistry& registry) { (void)registry; }
