// The touch-mode controller. It sits on the application's root object ("/App") beside Manager
// and videosManager, shows one touch-mode panel at a time and applies the stored language to a
// panel each time it shows it, opens the quiz database at start, opens panorama pictures, the
// publisher's mail and course page, and handles the device's back key (in both modes).
// Threading: main thread, except the download fields `progress`, `downloadingComplete` and
// `isDownloading`, which the HTTP worker writes (atomic flags, a lock-guarded text).
#pragma once

#include "app/shell/shared_text.h"
#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <atomic>
#include <memory>
#include <string>

namespace qm {
class Renderer;
class Text;
} // namespace qm
namespace HTTP {
class Request;
}

class managerPlain : public qm::Component {
public:
  managerPlain();

  // Spheres of the four topic videos; the video picture goes on their shared material.
  qm::Renderer* videoMatAnimal = nullptr;
  qm::Renderer* videoMatFlower = nullptr;
  qm::Renderer* videoMatEarth = nullptr;
  qm::Renderer* videoMatWater = nullptr;
  qm::SceneObject* menuEarth = nullptr;
  qm::SceneObject* menuWater = nullptr;
  qm::SceneObject* menuAnimal = nullptr;
  qm::SceneObject* menuPlants = nullptr;
  qm::SceneObject* menuMain = nullptr;
  qm::SceneObject* menuSettings = nullptr; // carries settingsCanvas
  qm::SceneObject* menuQuiz = nullptr;     // carries QuizView
  qm::SceneObject* HumanBody = nullptr;    // carries HumanCanvas
  qm::SceneObject* imageEarth = nullptr;   // the panorama picture panel of every topic
  qm::SceneObject* videoEarth = nullptr;
  qm::SceneObject* videoWater = nullptr;
  qm::SceneObject* videoAnimals = nullptr;
  qm::SceneObject* videoFlowers = nullptr;
  qm::SceneObject* solarSystem = nullptr;  // carries the music's AudioSource
  qm::Renderer* sphereimage = nullptr;     // the panorama sphere
  qm::SceneObject* downloadPopUp = nullptr;
  qm::Text* ProgressText = nullptr;
  qm::SceneObject* loadingPopUp = nullptr;
  bool shownGallery = false; // kept for the scenes that set it; not read
  // The topic menu opened last; closing a picture or a video returns there.
  qm::SceneObject* activeCanvas = nullptr;

  // Download state, shared with the HTTP worker.
  SharedText progress;
  std::string actualDownloadingVideo;
  std::atomic<bool> downloadingComplete{false};
  std::atomic<bool> isDownloading{false};
  bool DownloadingCanceled = false;
  std::shared_ptr<HTTP::Request> Req;

  void start() override;
  void update() override;

  void openEarth();
  void openWater();
  void openPlants();
  void openAnimals();
  void openPlanets();
  void openHuman();
  void openSettings();
  void openQuiz();
  void closeImage();
  void unactiveMenus();
  void backMainMenu(qm::SceneObject* canvasObject);
  void QuizBackToLevel(qm::SceneObject* canvasObject);
  void ShowGallery(qm::SceneObject* canvasObject);

  // The video button's pop-up of a topic (confirm or close).
  void openVideoEarthPopUp(qm::SceneObject* popUp);
  void openVideoWaterPopUp(qm::SceneObject* popUp);
  void openVideoAnimalsPopUp(qm::SceneObject* popUp);
  void openVideoFlowersPopUp(qm::SceneObject* popUp);
  void closePopUpVideo(qm::SceneObject* popUp);

  // A panorama picture: `image` is "Folder/Name" or "Name"; the file is dataDir/Name.jpeg.
  void openImage(std::string image);
  qm::Task getImage(std::string BannerNames);

  void MailTo();
  void goToUrl();

  static void reflect(qm::TypeBuilder<managerPlain>& t);

private:
  void showMainMenu();
  void openTopic(qm::SceneObject* menu);
  // Stops and releases the video being played, if any (the back key).
  void releaseVideo();
  // Opens the video whose download has just finished (per-frame step).
  void openFinishedDownload();
};
