// Switches a touch-mode topic panel between its normal content (`deactivateGO`) and its picture
// gallery (`imageContainer`). The touch-mode controller reads `shownGallery` in its back action.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <vector>

class canvasMenu : public qm::Component {
public:
  std::vector<qm::SceneObject*> deactivateGO;
  qm::SceneObject* imageContainer = nullptr;
  bool shownGallery = false;

  void openImage();
  void closeImage();

  static void reflect(qm::TypeBuilder<canvasMenu>& t);
};
