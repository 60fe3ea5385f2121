// The component classes of media/, registered with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
}

void registerMediaComponents(qm::TypeRegistry& registry);
