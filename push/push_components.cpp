/*
 * Adds three component classes to the given registry, each under a string equal to its class name.
 */
#include "push/push_components.h"

#include "push/lib_velmora.h"
#include "push/push.h"
#include "push/tour_client.h"

#include "platform/scene/type_registry.h"

void registerPushComponents(qm::TypeRegistry& registry) {
  registry.add<LibVelmora>("LibVelmora");
  registry.add<Push>("Push");
  registry.add<TourClient>("TourClient");
}
