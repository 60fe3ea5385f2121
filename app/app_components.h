// The one list of the application's component classes, registered with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
}

void registerAppComponents(qm::TypeRegistry& registry);
