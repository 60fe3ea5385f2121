/*
 * Draws the camera image through the distortion material, or copies it unchanged when the resource
 * check fails. The check runs for each image, so the material is made or reused before any
 * parameter is set on it.
 */
#include "app/shell/barrel_distorsion.h"

bool BarrelDistorsion::CheckResources() {
  CheckSupport(false);
  BarrelMaterial = CheckShaderAndCreateMaterial(BarrelShader, BarrelMaterial);
  if (!isSupported) ReportAutoDisable();
  return isSupported;
}

void BarrelDistorsion::renderImage(qm::ImageBlit& graphics, const qm::RenderImage& source,
                                   const qm::RenderImage& destination) {
  if (!CheckResources()) {
    graphics.blit(source, destination, nullptr);
    return;
  }
  // Both strengths are sent again for each image, so a changed field shows on the next one.
  BarrelMaterial->setFloat("k", strengthX);
  BarrelMaterial->setFloat("kcube", strengthY);
  graphics.blit(source, destination, BarrelMaterial.get());
}

void BarrelDistorsion::reflect(qm::TypeBuilder<BarrelDistorsion>& t) {
  t.field("strengthX", &BarrelDistorsion::strengthX)
      .field("strengthY", &BarrelDistorsion::strengthY)
      .field("BarrelShader", &BarrelDistorsion::BarrelShader)
      .field("BarrelMaterial", &BarrelDistorsion::BarrelMaterial);
}
