// Draws a mesh of the object with a material. The shared material may be used by several
// renderers; material() gives this renderer its own copy on first use, as engines do.
// Meshes: "sphere", "insideSphere" (seen from within: panoramas and videos), "quad", "cube",
// "plane"; or `model`, a node of a glTF model (its own materials, tinted by this renderer's
// material colour, so a clip's colour or alpha track fades a model too). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/model_ref.h"
#include "platform/scene/type_registry.h"

#include <memory>
#include <string>

namespace qm {

class Renderer : public Component {
public:
  std::string mesh = "quad";
  std::shared_ptr<Material> sharedMaterial;
  ModelRef model;

  // This renderer's own material (a copy of the shared one, made on first call).
  Material& material();
  bool hasOwnMaterial() const { return ownMaterial_ != nullptr; }
  // The material drawn: the renderer's own if it has one, else the shared one.
  Material* drawnMaterial() const { return ownMaterial_ ? ownMaterial_.get() : sharedMaterial.get(); }

  static void reflect(TypeBuilder<Renderer>& t);

private:
  std::shared_ptr<Material> ownMaterial_;
};

} // namespace qm
