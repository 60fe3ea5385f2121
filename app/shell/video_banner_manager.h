// Cycles the three banners of a video panel: 8 seconds each over 24 seconds, `banner1` first.
// At start it also lists the files in private storage to the log, one line each. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

class VideoBannerManager : public qm::Component {
public:
  qm::SceneObject* banner1 = nullptr;
  qm::SceneObject* banner2 = nullptr;
  qm::SceneObject* banner3 = nullptr;
  float time = 24;

  void start() override;
  void update() override;
  static void reflect(qm::TypeBuilder<VideoBannerManager>& t);
};
