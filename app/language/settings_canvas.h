// The touch mode's settings panel: the language choice (the one place that writes "Language"),
// the video manager showing which of the four videos are stored, whether texts are read aloud
// when they open (ReadAloud), and the greetings. After a change of language it re-applies its own
// panel at once. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

namespace qm {
class Toggle;
}

class settingsCanvas : public qm::Component {
public:
  qm::SceneObject* mainSettingsMenu = nullptr;
  qm::SceneObject* videoManagerMenu = nullptr;
  qm::SceneObject* grettingsMenu = nullptr;
  qm::Toggle* Spanish = nullptr;
  qm::Toggle* English = nullptr;
  qm::Toggle* ReadAloud = nullptr; // shows and sets the setting ReadAloud
  qm::SceneObject* videoEarthDownload = nullptr;
  qm::SceneObject* videoWaterDownload = nullptr;
  qm::SceneObject* videoFlowersDownload = nullptr;
  qm::SceneObject* videoAnimalsDownload = nullptr;
  qm::SceneObject* videoEarthDownloaded = nullptr;
  qm::SceneObject* videoWaterDownloaded = nullptr;
  qm::SceneObject* videoFlowersDownloaded = nullptr;
  qm::SceneObject* videoAnimalsDownloaded = nullptr;
  qm::SceneObject* videoEarthDelete = nullptr;
  qm::SceneObject* videoWaterDelete = nullptr;
  qm::SceneObject* videoFlowersDelete = nullptr;
  qm::SceneObject* videoAnimalsDelete = nullptr;

  // True while the video manager or the greetings sub-menu is shown.
  bool MenuVideosOpen = false;

  void start() override;
  void update() override;

  void changeToSpanish();
  void changeToEnglish();
  // Stores the ReadAloud toggle's new state.
  void changeReadAloud();
  void openMenuSettings();
  void openMenuVideos();
  void openMenuGrettings();
  // Deleting a stored video is the video library's; this one does nothing.
  void deleteVideo();

  static void reflect(qm::TypeBuilder<settingsCanvas>& t);

private:
  void setToggles(bool spanish);
  void changeLanguage(bool spanish);
};
