/*
 * Gives a renderer its own material on demand and registers its fields.
 */
#include "platform/render/renderer.h"

namespace qm {

Material& Renderer::material() {
  if (!ownMaterial_) {
    // Copied once: later changes to the shared material no longer reach this renderer. Without a
    // shared one it starts from the defaults.
    ownMaterial_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    ownMaterial_->name += " (Instance)";
  }
  return *ownMaterial_;
}

void Renderer::reflect(TypeBuilder<Renderer>& t) {
  t.field("mesh", &Renderer::mesh)
      .field("model", &Renderer::model)
      .field("sharedMaterial", &Renderer::sharedMaterial)
      .field("enabled", &Renderer::enabled, &Renderer::setEnabled);
}

} // namespace qm
