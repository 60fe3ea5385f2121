// The component classes of app/tour/, registered with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
}

void registerTourComponents(qm::TypeRegistry& registry);
