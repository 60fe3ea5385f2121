// Registers the push bridge's component classes with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
}

void registerPushComponents(qm::TypeRegistry& registry);
