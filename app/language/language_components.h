// The component classes of app/language/, registered with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
}

void registerLanguageComponents(qm::TypeRegistry& registry);
