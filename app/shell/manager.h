// The mode controller: opens the application on the first menu (touch or headset mode), keeps
// the screen awake, and switches the two camera rigs and the two mode roots. It sits on the
// application's root object ("/App") beside managerPlain, which it finds there. It opens the
// headset mode's panorama pictures (the gallery, a picture on the sphere behind the loading
// pop-up with that picture's banners, and back). The headset mode's gaze handling hooks are
// declared here for the headset controller. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/task.h"
#include "platform/scene/type_registry.h"

#include <string>

namespace qm {
class Renderer;
}
class managerPlain;

class Manager : public qm::Component {
public:
  // Declared shared instance; nothing assigns it.
  static Manager* Instance;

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
  bool isImg = false;
  float time = 10;

  void start() override;
  void update() override;

  void Open360();
  void OpenVR();
  void BackMainMenu();
  void unactiveMenus();

  // Panorama pictures. `image` is "Folder/Name" or "Name"; the file is dataDir/Name.jpeg.
  void open360Image(std::string image);
  // Gaze on a gallery button: the gallery of the topic panel three levels above `obj`.
  void OpenImage(qm::SceneObject* obj);
  void CloseImage();
  qm::Task getImage(std::string BannerNames);

  // Gaze pointer events of the headset mode.
  void Pointer_OnEnter(qm::SceneObject* Obj);
  void Pointer_OnClick(qm::SceneObject* Obj);

  static void reflect(qm::TypeBuilder<Manager>& t);

private:
  managerPlain* plain();
};
