// The framework's component classes, registered with the component registry so that scenes
// may carry them.
#pragma once

namespace qm {
class TypeRegistry;
}

namespace Frelo {
void registerFrameworkComponents(qm::TypeRegistry& registry);
}
