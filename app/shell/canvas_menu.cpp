/*
 * Swaps a panel's normal content for its gallery and back, keeping shownGallery in step with what
 * is visible. Null references are skipped.
 */
#include "app/shell/canvas_menu.h"

#include "platform/core/scene_object.h"

void canvasMenu::openImage() {
  shownGallery = true;
  if (imageContainer) imageContainer->setActive(true);
  for (qm::SceneObject* o : deactivateGO)
    if (o) o->setActive(false);
}

void canvasMenu::closeImage() {
  shownGallery = false;
  if (imageContainer) imageContainer->setActive(false);
  // Each listed object is switched on, even one that was already off before the gallery opened.
  for (qm::SceneObject* o : deactivateGO)
    if (o) o->setActive(true);
}

void canvasMenu::reflect(qm::TypeBuilder<canvasMenu>& t) {
  t.field("deactivateGO", &canvasMenu::deactivateGO)
      .field("imageContainer", &canvasMenu::imageContainer)
      .field("shownGallery", &canvasMenu::shownGallery)
      .op("openImage", &canvasMenu::openImage)
      .op("closeImage", &canvasMenu::closeImage);
}
