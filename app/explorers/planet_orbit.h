// Turns an orbit pivot of the solar-system scene about its vertical axis while the pivot's
// animator has "Orbiting" set (SolarSystem::RelocatePlanets sets it), so the bodies below it
// circle the Sun. Our animators hold states and parameters but no curves; this is the motion.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

class PlanetOrbit : public qm::Component {
public:
  float periodSeconds = 60; // one full turn; not positive means it stays still

  void update() override;
  static void reflect(qm::TypeBuilder<PlanetOrbit>& t);
};
