// The mode controller: opens the application on the first menu (touch or headset mode), keeps
// the screen awake, and switches the two camera rigs and the two mode roots. It sits on the
// application's root object ("/App") beside managerPlain, which it finds there. It also drives
// the headset mode: the gaze pointer's clicks are dispatched by the clicked object's name
// (gazeRows()) to the topic panels, galleries and panorama pictures, the topic videos, the
// description banners, the planets and the human body's organs, and back; the device's back key
// leaves it for the touch mode's main menu. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/task.h"
#include "platform/scene/type_registry.h"

#include <memory>
#include <string>
#include <vector>

namespace qm {
class Renderer;
}
class EyePointer;
class Video;
class managerPlain;

class Manager : public qm::Component {
public:
  // Declared shared instance; nothing assigns it.
  static Manager* Instance;

  EyePointer* pointer = nullptr; // its clicks drive the headset mode
  qm::SceneObject* camera360 = nullptr;
  qm::SceneObject* cameraVR = nullptr;
  qm::SceneObject* firstMenu = nullptr;
  qm::SceneObject* mainMenu = nullptr; // the headset mode's main menu
  qm::SceneObject* earth = nullptr;
  qm::SceneObject* water = nullptr;
  qm::SceneObject* animal = nullptr;
  qm::SceneObject* flower = nullptr;
  qm::SceneObject* solarSystem = nullptr; // carries the music's AudioSource
  qm::SceneObject* humanBody = nullptr;
  qm::SceneObject* img = nullptr;
  qm::Renderer* sphereimage = nullptr;
  qm::SceneObject* video = nullptr;
  qm::SceneObject* videoEarth = nullptr;
  qm::SceneObject* videoWater = nullptr;
  qm::SceneObject* videoAnimals = nullptr;
  qm::SceneObject* videoFlowers = nullptr;
  qm::Renderer* videoMat = nullptr;
  qm::Renderer* videoMatAnimal = nullptr;
  qm::Renderer* videoMatFlower = nullptr;
  qm::Renderer* videoMatEarth = nullptr;
  qm::Renderer* videoMatWater = nullptr;
  qm::SceneObject* plainMenu = nullptr; // root of the touch mode
  qm::SceneObject* VRMenu = nullptr;    // root of the headset mode
  qm::SceneObject* loadingPopUp = nullptr;
  qm::SceneObject* activeMenu = nullptr;
  std::shared_ptr<Video> vid;
  bool isImg = false;
  float time = 10;

  void start() override;
  void update() override;

  void Open360();
  void OpenVR();
  void BackMainMenu();
  void unactiveMenus();
  // The back key while the headset mode is shown: its video stops and the touch mode's main menu
  // is shown in place of the stereo view.
  void leaveHeadset();

  // Panorama pictures. `image` is "Folder/Name" or "Name"; the file is dataDir/Name.jpeg.
  void open360Image(std::string image);
  // Gaze on a gallery button: the gallery of the topic panel three levels above `obj`.
  void OpenImage(qm::SceneObject* obj);
  void CloseImage();
  qm::Task getImage(std::string BannerNames);

  // Headset topic panels.
  void OpenEarth();
  void OpenWater();
  void OpenAnimal();
  void OpenFlower();
  void OpenPlanets();
  void OpenHumanBody();
  // Back on a headset panel: closes what is open inside activeMenu, else the headset main menu.
  void BackMenu(qm::SceneObject* obj);
  // The Banner on `obj` or its nearest ancestor.
  void OpenBannerDesc(qm::SceneObject* obj);
  void CloseBannerDesc(qm::SceneObject* obj);

  // Headset topic videos, played from the stored file (never downloaded in this mode).
  void openVideoEarth();
  void openVideoWater();
  void openVideoFlowers();
  void openVideoAnimals();
  void HandleOnLoadEarth();
  void HandleOnLoadWater();
  void HandleOnLoadFlower();
  void HandleOnLoadAnimal();
  // The package's own video on `video`; no gaze name leads here, only a scene binding.
  void OpenVideo();
  void HandleOnLoad();
  void Vid_OnEnd();
  void closeVideo();

  // Gaze pointer events of the headset mode.
  void Pointer_OnEnter(qm::SceneObject* Obj);
  void Pointer_OnClick(qm::SceneObject* Obj);

  // One row of the gaze dispatch, tested in order: the clicked object's name equals `name`, or
  // (`contains`) holds it. Every row that matches acts.
  struct GazeRow {
    int number;
    const char* name;
    bool contains;
    void (*act)(Manager&, qm::SceneObject*);
  };
  static const std::vector<GazeRow>& gazeRows();

  static void reflect(qm::TypeBuilder<Manager>& t);

private:
  managerPlain* plain();
  void openTopic(qm::SceneObject* panel);
  void openOrgan(const char* field);
  void playVideo(qm::SceneObject* panel, const std::string& file, void (Manager::*onLoad)());
  void playOn(qm::Renderer* sphere);
  // A picture or video panel's "Missing" card in place of its sphere, or the sphere back.
  void showMissing(qm::SceneObject* panel, bool missing);
  void releaseVideo();
};
