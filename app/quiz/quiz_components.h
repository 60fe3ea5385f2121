// The component classes of app/quiz/, registered with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
}

void registerQuizComponents(qm::TypeRegistry& registry);
