/*
 * Enters the guided-tour component in the registry under its class name.
 */
#include "app/tour/tour_components.h"

#include "app/tour/tour_guide.h"
#include "platform/scene/type_registry.h"

void registerTourComponents(qm::TypeRegistry& registry) { registry.add<TourGuide>("TourGuide"); }
