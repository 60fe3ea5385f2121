/*
 * Registers the light's settings as fields; enabled is written through its setter.
 */
#include "platform/render/light.h"

namespace qm {

void Light::reflect(TypeBuilder<Light>& t) {
  t.field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("ambient", &Light::ambient)
      .field("enabled", &Light::enabled, &Light::setEnabled);
}

} // namespace qm
