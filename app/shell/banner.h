// A description banner placed in a 360° scene. It is Hidden, Closed (picture, title and open
// button) or Open (description and close controls), and unless `continueBanner` is set it shows
// itself, closed, during a time window counted from when its panel is shown or its time is reset,
// so the banners of a video panel come and go while the video plays. Every object tagged
// "Banner" carries one; the controllers find banners through that tag. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <string>

class Banner : public qm::Component {
public:
  qm::SceneObject* image = nullptr;
  qm::SceneObject* text = nullptr;
  qm::SceneObject* OpenButton = nullptr;
  qm::SceneObject* description = nullptr;
  qm::SceneObject* closeImage = nullptr;
  qm::SceneObject* closeButton = nullptr;
  // Its speaker button (SpeakButton): shown while the banner is, closed or open.
  qm::SceneObject* speakButton = nullptr;
  float startTime = 0;   // window start, exclusive
  float endtimeTime = 0; // window end, inclusive
  bool continueBanner = false;
  bool showingBanner = false;
  float time = 0;
  bool hidingBanner = false;
  std::string innerText;

  // Closed form: picture, title and open button.
  void closeBanner();
  // Hidden form: nothing shown.
  void hideBanner();
  // Open form, after closing every other tagged banner that is not hidden; with the setting
  // ReadAloud on, its speaker button reads it.
  void openBanner();
  void setTimeToZero();

  void update() override;
  // A panorama's banners: every shown banner is hidden, and those whose object name contains
  // `names` show their closed form (each logged by name). Both controllers open pictures so.
  static void showClosedMatching(qm::Engine& engine, const std::string& names);

  static void reflect(qm::TypeBuilder<Banner>& t);
};
