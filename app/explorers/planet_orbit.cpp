/*
 * Turns the pivot by the frame's share of a full turn, so speed does not depend on frame rate: at
 * 60 seconds per turn, a 0.5 second frame adds 360 * 0.5 / 60 = 3 degrees.
 */
#include "app/explorers/planet_orbit.h"

#include "platform/core/engine.h"
#include "platform/render/animator.h"

#include <glm/glm.hpp>

void PlanetOrbit::update() {
  auto* animator = getComponent<qm::Animator>();
  // The period test also keeps the division below away from zero.
  if (!animator || !animator->getBool("Orbiting") || periodSeconds <= 0) return;
  gameObject().transform().rotate(glm::vec3(0, 1, 0), 360.0f * engine().time.deltaTime() / periodSeconds);
}

void PlanetOrbit::reflect(qm::TypeBuilder<PlanetOrbit>& t) { t.field("periodSeconds", &PlanetOrbit::periodSeconds); }
