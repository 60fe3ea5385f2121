/*
 * Registers the two explorer panel classes under the names the registry knows them by.
 */
#include "app/explorers/explorers_components.h"

#include "app/explorers/human_canvas.h"
#include "app/explorers/solar_system.h"
#include "platform/scene/type_registry.h"

void registerExplorersComponents(qm::TypeRegistry& registry) {
  registry.add<HumanCanvas>("HumanCanvas");
  registry.add<SolarSystem>("SolarSystem");
}
