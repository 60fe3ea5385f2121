#include "app/shell/manager.h"

#include "app/shell/banner.h"
#include "app/shell/image_menu360.h"
#include "app/shell/manager_plain.h"
#include "app/shell/panels.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/web_fetch.h"
#include "platform/render/renderer.h"

#include <vector>

Manager* Manager::Instance = nullptr;

managerPlain* Manager::plain() {
  auto* p = getComponent<managerPlain>();
  if (!p) qm::Log::error("Manager: no managerPlain on " + gameObject().path());
  return p;
}

void Manager::start() {
  engine().application.setSleepTimeout(qm::SleepTimeout::NeverSleep);
  Panels::show(firstMenu, true);
  // The gaze pointer's OnEnter and OnClick are subscribed here once the headset mode's pointer
  // exists; until then the headset panels are reached through their buttons only.
}

void Manager::update() {
  if (isImg) time -= engine().time.deltaTime();
}

void Manager::unactiveMenus() {
  for (qm::SceneObject* panel : {animal, flower, water, earth, mainMenu, img, videoEarth, videoWater, videoAnimals, videoFlowers,
                                 solarSystem, humanBody})
    Panels::show(panel, false);
  Panels::stopMusic(solarSystem);
}

void Manager::Open360() {
  unactiveMenus();
  managerPlain* p = plain();
  if (p) p->unactiveMenus();
  Panels::show(cameraVR, false);
  Panels::show(firstMenu, false);
  Panels::show(plainMenu, true);
  Panels::show(VRMenu, false);
  if (p) {
    Panels::setLanguage(p->menuMain);
    Panels::show(p->menuMain, true);
  }
}

void Manager::OpenVR() {
  unactiveMenus();
  if (managerPlain* p = plain()) p->unactiveMenus();
  Panels::show(camera360, false);
  Panels::show(cameraVR, true);
  Panels::show(firstMenu, false);
  Panels::show(plainMenu, false);
  Panels::show(VRMenu, true);
  Panels::show(mainMenu, true);
  Panels::setLanguage(mainMenu);
}

void Manager::BackMainMenu() {
  Panels::show(camera360, false);
  Panels::show(cameraVR, false);
  Panels::show(firstMenu, true);
  Panels::show(plainMenu, false);
  Panels::show(VRMenu, false);
}

void Manager::open360Image(std::string image) {
  size_t slash = image.find('/');
  std::string name = slash == std::string::npos ? image : image.substr(slash + 1);
  Panels::show(loadingPopUp, true);
  startTask(getImage(name));
}

void Manager::OpenImage(qm::SceneObject* obj) {
  qm::SceneObject* panel = obj;
  for (int up = 0; up < 3 && panel; ++up) panel = panel->parent();
  if (auto* gallery = panel ? panel->getComponent<ImageMenu360>() : nullptr) gallery->openImage();
  else qm::Log::error("Manager: no ImageMenu360 three levels above " + (obj ? obj->path() : std::string("nothing")));
  isImg = true;
}

void Manager::CloseImage() {
  Panels::show(activeMenu, true);
  Panels::show(img, false);
  isImg = false;
}

qm::Task Manager::getImage(std::string BannerNames) {
  engine().application.unloadUnusedAssets();
  qm::Log::info(BannerNames);
  std::string Path = "file://" + (engine().paths.dataDir / (BannerNames + ".jpeg")).string();
  qm::Log::info(Path);
  auto fetch = qm::WebFetch::get(Path);
  co_await fetch;

  unactiveMenus();
  Panels::show(loadingPopUp, false);
  // The panel's own copy of the material, so the shared one keeps its picture.
  if (sphereimage) sphereimage->material().mainTexture = fetch->texture();
  Panels::show(img, true);
  Panels::setLanguage(img);
  qm::Log::info(std::to_string(engine().findWithTag("Banner").size()));
  qm::Log::info(BannerNames);
  Banner::showClosedMatching(engine(), BannerNames);
}

void Manager::Pointer_OnEnter(qm::SceneObject* Obj) { (void)Obj; }

void Manager::Pointer_OnClick(qm::SceneObject* Obj) {
  // The headset mode's gaze dispatch by object name.
  (void)Obj;
}

void Manager::reflect(qm::TypeBuilder<Manager>& t) {
  t.field("camera360", &Manager::camera360)
      .field("cameraVR", &Manager::cameraVR)
      .field("firstMenu", &Manager::firstMenu)
      .field("mainMenu", &Manager::mainMenu)
      .field("earth", &Manager::earth)
      .field("water", &Manager::water)
      .field("animal", &Manager::animal)
      .field("flower", &Manager::flower)
      .field("solarSystem", &Manager::solarSystem)
      .field("humanBody", &Manager::humanBody)
      .field("img", &Manager::img)
      .field("sphereimage", &Manager::sphereimage)
      .field("video", &Manager::video)
      .field("videoEarth", &Manager::videoEarth)
      .field("videoWater", &Manager::videoWater)
      .field("videoAnimals", &Manager::videoAnimals)
      .field("videoFlowers", &Manager::videoFlowers)
      .field("videoMat", &Manager::videoMat)
      .field("videoMatAnimal", &Manager::videoMatAnimal)
      .field("videoMatFlower", &Manager::videoMatFlower)
      .field("videoMatEarth", &Manager::videoMatEarth)
      .field("videoMatWater", &Manager::videoMatWater)
      .field("plainMenu", &Manager::plainMenu)
      .field("VRMenu", &Manager::VRMenu)
      .field("loadingPopUp", &Manager::loadingPopUp)
      .op("Open360", &Manager::Open360)
      .op("OpenVR", &Manager::OpenVR)
      .op("BackMainMenu", &Manager::BackMainMenu)
      .op("unactiveMenus", &Manager::unactiveMenus)
      .op("open360Image", &Manager::open360Image)
      .op("OpenImage", &Manager::OpenImage)
      .op("CloseImage", &Manager::CloseImage)
      .op("Pointer_OnEnter", &Manager::Pointer_OnEnter)
      .op("Pointer_OnClick", &Manager::Pointer_OnClick);
}
