/*
 * Swaps a headset panel between content and gallery; Manager::OpenImage opens it and
 * Manager::BackMenu reads shownGallery to decide whether to close it.
 */
#include "app/shell/image_menu360.h"

#include "platform/core/scene_object.h"

void ImageMenu360::openImage() {
  shownGallery = true;
  if (imageContainer) imageContainer->setActive(true);
  for (qm::SceneObject* o : deactivateGO)
    if (o) o->setActive(false);
}

void ImageMenu360::closeImage() {
  shownGallery = false;
  if (imageContainer) imageContainer->setActive(false);
  // Switches on each listed object, whatever its state was before openImage().
  for (qm::SceneObject* o : deactivateGO)
    if (o) o->setActive(true);
}

void ImageMenu360::reflect(qm::TypeBuilder<ImageMenu360>& t) {
  t.field("deactivateGO", &ImageMenu360::deactivateGO)
      .field("imageContainer", &ImageMenu360::imageContainer)
      .field("shownGallery", &ImageMenu360::shownGallery)
      .op("openImage", &ImageMenu360::openImage)
      .op("closeImage", &ImageMenu360::closeImage);
}
