// The touch-mode controller. It sits on the application's root object ("/App") beside Manager
// and videosManager, shows one touch-mode panel at a time and applies the stored language to a
// panel each time it shows it, opens the quiz database at start, downloads a topic video the
// first time it is asked for (a progress pop-up that can cancel it), plays stored videos on the
// inside of their sphere, opens panorama pictures, the publisher's mail and course page, and
// handles the device's back key (in both modes). Downloads go through MediaDownload, so only a
// whole file is ever opened; a failed one opens nothing.
// Threading: main thread, except the download fields `progress`, `downloadingComplete` and
// `isDownloading`, which the HTTP worker writes (atomic flags, a lock-guarded text) through the
// transfer slot's callbacks.
#pragma once

#include "media/transfer_slot.h"
#include "platform/core/shared_text.h"
#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace qm {
class Renderer;
class Text;
} // namespace qm
namespace HTTP {
class Request;
}
class Video;

class managerPlain : public qm::Component {
public:
  managerPlain();
  ~managerPlain() override;

  // Spheres of the four topic videos; the video picture goes on their shared material.
  qm::Renderer* videoMatAnimal = nullptr;
  qm::Renderer* videoMatFlower = nullptr;
  qm::Renderer* videoMatEarth = nullptr;
  qm::Renderer* videoMatWater = nullptr;
  // The video being played; set by the load callback, none again once stopped and unloaded.
  std::shared_ptr<Video> vid;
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
  qm::SceneObject* solarSystem = nullptr; // carries the music's AudioSource
  qm::Renderer* sphereimage = nullptr;    // the panorama sphere
  qm::SceneObject* downloadPopUp = nullptr;
  qm::Text* ProgressText = nullptr;
  qm::SceneObject* loadingPopUp = nullptr;
  // Shown in place of a panorama picture that is not stored (not downloaded yet).
  qm::SceneObject* missingPicturePopUp = nullptr;
  // Shown with the address when no program takes the mail or web address; addressText holds it.
  qm::SceneObject* addressPopUp = nullptr;
  qm::Text* addressText = nullptr;
  // Says that a video cannot be played (the video player is missing); over the topic menu.
  qm::SceneObject* videoErrorPopUp = nullptr;
  bool shownGallery = false; // kept for the scenes that set it; not read
  // The topic menu opened last; closing a picture or a video returns there.
  qm::SceneObject* activeCanvas = nullptr;

  // Download state, shared with the HTTP worker.
  qm::SharedText progress;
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

  // A topic's video: opened at once when stored, otherwise downloaded first (the per-frame step
  // opens it when the download has finished whole).
  void openVideoEarth();
  void openVideoWater();
  void openVideoFlowers();
  void openVideoAnimals();
  // A stored video on its panel: banners closed, the file loaded, played once its picture is ready.
  void showVideoEarth();
  void showVideoWater();
  void showVideoFlowers();
  void showVideoAnimals();
  void HandleOnLoadEarth();
  void HandleOnLoadWater();
  void HandleOnLoadFlower();
  void HandleOnLoadAnimal();
  void Vid_OnEnd();
  // The close button of a video panel and the end of a video.
  void closeVideo();
  void showDownloadProgress();
  // The cancel button of the download pop-up.
  void cancelDownload();

  // A panorama picture: `image` is "Folder/Name" or "Name"; the file is dataDir/Name.jpeg. A
  // picture not stored there, or that cannot be read, shows missingPicturePopUp over the gallery.
  void openImage(std::string image);
  qm::Task getImage(std::string BannerNames);

  // With no program to take the address, addressPopUp shows it to copy.
  void MailTo();
  void goToUrl();

  static void reflect(qm::TypeBuilder<managerPlain>& t);

private:
  void offerAddress(const std::string& url, const std::string& shown);
  void showMainMenu();
  void openTopic(qm::SceneObject* menu);
  void openVideo(const std::string& mediaName, void (managerPlain::*show)());
  void showVideo(const std::string& mediaName, qm::SceneObject* panel, void (managerPlain::*onLoad)());
  void playOn(qm::Renderer* sphere);
  std::string storedVideo(const std::string& mediaName) const;
  // Stops and releases the video being played, if any (the back key, closeVideo).
  void releaseVideo();
  // Opens the video whose download has just finished whole (per-frame step); after a failed
  // one only takes the pop-up down. The download's flags are reset first, so that a video that
  // cannot be opened is given up once, not again every frame.
  void openFinishedDownload();
  // No video player: back to the topic menu, with the notice that the video cannot be played.
  void showVideoUnplayable(const std::string& mediaName);

  // Set by the worker before it reports completion: the download did not store the video.
  std::atomic<bool> downloadFailed_{false};
  TransferSlot<managerPlain> transfer_;
};
