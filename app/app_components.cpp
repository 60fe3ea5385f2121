#include "app/app_components.h"

#include "app/demo/demo_greeter.h"
#include "platform/scene/type_registry.h"

void registerAppComponents(qm::TypeRegistry& registry) { registry.add<DemoGreeter>("DemoGreeter"); }
