// The component classes of app/shell/, registered with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
}

void registerShellComponents(qm::TypeRegistry& registry);
