// Bends a headset camera's image for the viewer's lenses: a radial barrel distortion whose
// strength grows with the shader parameters "k" (strengthX) and "kcube" (strengthY). Where
// image effects cannot run, the image is shown unchanged. Main thread only.
#pragma once

#include "platform/render/post_effect.h"

#include <memory>
#include <string>

class BarrelDistorsion : public qm::PostEffect {
public:
  float strengthX = 0.05f;
  float strengthY = 0.05f;
  std::string BarrelShader;                     // the distortion shader's name
  std::shared_ptr<qm::Material> BarrelMaterial; // made from BarrelShader on the first check

  bool CheckResources() override;
  void renderImage(qm::ImageBlit& graphics, const qm::RenderImage& source, const qm::RenderImage& destination) override;

  static void reflect(qm::TypeBuilder<BarrelDistorsion>& t);
};
