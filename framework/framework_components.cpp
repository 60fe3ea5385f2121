#include "framework/framework_components.h"

#include "framework/frelo_behaviour.h"
#include "platform/scene/type_registry.h"

namespace Frelo {

void registerFrameworkComponents(qm::TypeRegistry& registry) { registry.add<FreloBehaviour>("FreloBehaviour"); }

} // namespace Frelo
