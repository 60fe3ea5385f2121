// The headset-mode twin of canvasMenu: switches a headset topic panel between its normal content
// and its gallery. Kept a separate class (not a subclass) so a lookup for one never finds the
// other on a panel. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <vector>

class ImageMenu360 : public qm::Component {
public:
  std::vector<qm::SceneObject*> deactivateGO;
  qm::SceneObject* imageContainer = nullptr;
  bool shownGallery = false;

  void openImage();
  void closeImage();

  static void reflect(qm::TypeBuilder<ImageMenu360>& t);
};
