// The component classes of app/explorers/, registered with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
}

void registerExplorersComponents(qm::TypeRegistry& registry);
