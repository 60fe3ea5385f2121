// The engine's own component classes, registered with the component registry.
#pragma once

namespace qm {
class TypeRegistry;
void registerPlatformComponents(TypeRegistry& registry);
} // namespace qm
