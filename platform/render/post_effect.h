// Base of a camera's image effects: once the camera has drawn its image, the renderer hands it
// to each enabled effect on the camera's object in turn (renderImage), and the effect draws it
// into the destination, usually through a material of its own (ImageBlit::blit). Whether the
// renderer can run image effects is the application's supportsImageEffects(); an effect that
// finds itself unsupported disables itself, and the renderer then shows the camera's image
// unchanged. The renderer owns the images; components only choose materials and parameters.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/scene/type_registry.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace qm {

// An image the renderer owns (a camera's drawn image, an intermediate or the screen's area).
struct RenderImage {
  int id = 0;
  glm::ivec2 size{0, 0};
};

// Draws one image into another: through `material` (its shader and parameters), or copied
// unchanged when it is null.
class ImageBlit {
public:
  virtual ~ImageBlit() = default;
  virtual void blit(const RenderImage& source, const RenderImage& destination, const Material* material) = 0;
};

class PostEffect : public Component {
public:
  // Whether the effect can run now; creates what it needs on the first call.
  virtual bool CheckResources();
  // The render step: draws `source` into `destination`.
  virtual void renderImage(ImageBlit& graphics, const RenderImage& source, const RenderImage& destination) = 0;

protected:
  // Sets isSupported from the renderer's support for image effects (and for a depth texture).
  bool CheckSupport(bool needDepth);
  // The material for `shader`, kept when it already is one for that shader; none (and
  // isSupported false) without a shader.
  std::shared_ptr<Material> CheckShaderAndCreateMaterial(const std::string& shader, std::shared_ptr<Material> existing);
  // Disables the effect, with a warning saying so.
  void ReportAutoDisable();

  bool isSupported = true;
};

} // namespace qm
