#include "app/shell/manager_plain.h"

#include "app/explorers/human_canvas.h"
#include "app/language/settings_canvas.h"
#include "app/quiz/data_management.h"
#include "app/quiz/quiz_view.h"
#include "app/shell/app_settings.h"
#include "app/shell/banner.h"
#include "app/shell/canvas_menu.h"
#include "app/shell/panels.h"
#include "media/request.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/web_fetch.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

#include <uriparser/Uri.h>

#include <vector>

namespace {

// RFC 3986 data escaping: everything but the unreserved characters, a space as %20.
std::string escapeData(const std::string& text) {
  std::vector<char> out(text.size() * 6 + 1);
  uriEscapeA(text.c_str(), out.data(), URI_FALSE, URI_FALSE);
  return out.data();
}

} // namespace

managerPlain::managerPlain() {
  progress = "";
  actualDownloadingVideo = "";
}

void managerPlain::start() { DataManagement::Instance().startDb(); }

void managerPlain::update() {
  if (ProgressText) ProgressText->text = progress.get();
  if (!downloadingComplete && isDownloading) Panels::show(downloadPopUp, true);
  if (downloadingComplete && !isDownloading && !DownloadingCanceled) openFinishedDownload();
  if (engine().input.getKeyDown(qm::Key::Back)) {
    releaseVideo();
    showMainMenu();
  }
}

void managerPlain::releaseVideo() {
  // No player is held until video playback joins this controller.
}

void managerPlain::openFinishedDownload() {
  // The finished video opens here once video playback joins this controller; until then the
  // flag is only cleared, so a stray completion never opens anything later.
  downloadingComplete = false;
  Panels::show(downloadPopUp, false);
}

void managerPlain::unactiveMenus() {
  for (qm::SceneObject* panel : {menuAnimal, menuPlants, menuWater, menuEarth, menuMain, menuSettings, imageEarth, videoEarth,
                                 videoWater, videoAnimals, videoFlowers, solarSystem, HumanBody, downloadPopUp, menuQuiz})
    Panels::show(panel, false);
  Panels::stopMusic(solarSystem);
}

void managerPlain::showMainMenu() {
  unactiveMenus();
  Panels::setLanguage(menuMain);
  Panels::show(menuMain, true);
}

void managerPlain::openTopic(qm::SceneObject* menu) {
  unactiveMenus();
  Panels::show(menu, true);
  Panels::setLanguage(menu);
  activeCanvas = menu;
}

void managerPlain::openEarth() { openTopic(menuEarth); }
void managerPlain::openWater() { openTopic(menuWater); }
void managerPlain::openPlants() { openTopic(menuPlants); }
void managerPlain::openAnimals() { openTopic(menuAnimal); }

void managerPlain::openPlanets() {
  unactiveMenus();
  Panels::setLanguage(solarSystem);
  Panels::show(solarSystem, true);
  Panels::playMusic(solarSystem);
}

void managerPlain::openHuman() {
  unactiveMenus();
  Panels::setLanguage(HumanBody);
  Panels::show(HumanBody, true);
}

void managerPlain::openSettings() {
  unactiveMenus();
  Panels::setLanguage(menuSettings);
  Panels::show(menuSettings, true);
}

void managerPlain::openQuiz() {
  unactiveMenus();
  Panels::setLanguage(menuQuiz);
  if (auto* quiz = menuQuiz ? menuQuiz->getComponent<QuizView>() : nullptr) quiz->SetStartQuiz();
  Panels::show(menuQuiz, true);
}

void managerPlain::closeImage() {
  unactiveMenus();
  Panels::show(activeCanvas, true);
}

void managerPlain::backMainMenu(qm::SceneObject* canvasObject) {
  if (canvasObject) {
    if (auto* gallery = canvasObject->getComponent<canvasMenu>(); gallery && gallery->shownGallery) {
      gallery->closeImage();
      return;
    }
    if (auto* human = canvasObject->getComponent<HumanCanvas>(); human && human->shownGallery) {
      human->setIddlePosition();
      return;
    }
    if (auto* quiz = canvasObject->getComponent<QuizView>(); quiz && quiz->activeAnswers && !quiz->finishQuiz) {
      quiz->SetStartQuiz();
      return;
    }
    if (auto* settings = canvasObject->getComponent<settingsCanvas>(); settings && settings->MenuVideosOpen) {
      settings->openMenuSettings();
      return;
    }
  }
  showMainMenu();
}

void managerPlain::QuizBackToLevel(qm::SceneObject* canvasObject) {
  if (auto* quiz = canvasObject ? canvasObject->getComponent<QuizView>() : nullptr) quiz->SetStartQuiz();
}

void managerPlain::ShowGallery(qm::SceneObject* canvasObject) {
  if (auto* gallery = canvasObject ? canvasObject->getComponent<canvasMenu>() : nullptr) gallery->openImage();
}

void managerPlain::openVideoEarthPopUp(qm::SceneObject* popUp) { Panels::show(popUp, true); }
void managerPlain::openVideoWaterPopUp(qm::SceneObject* popUp) { Panels::show(popUp, true); }
void managerPlain::openVideoAnimalsPopUp(qm::SceneObject* popUp) { Panels::show(popUp, true); }
void managerPlain::openVideoFlowersPopUp(qm::SceneObject* popUp) { Panels::show(popUp, true); }
void managerPlain::closePopUpVideo(qm::SceneObject* popUp) { Panels::show(popUp, false); }

void managerPlain::openImage(std::string image) {
  Panels::show(loadingPopUp, true);
  size_t slash = image.find('/');
  startTask(getImage(slash == std::string::npos ? image : image.substr(slash + 1)));
}

qm::Task managerPlain::getImage(std::string BannerNames) {
  qm::Log::info(BannerNames);
  engine().application.unloadUnusedAssets();
  std::string Path = "file://" + (engine().paths.dataDir / (BannerNames + ".jpeg")).string();
  qm::Log::info(Path);
  auto fetch = qm::WebFetch::get(Path);
  co_await fetch;

  unactiveMenus();
  // The panel's own copy of the material, so the shared one keeps its picture.
  if (sphereimage) sphereimage->material().mainTexture = fetch->texture();
  Panels::show(loadingPopUp, false);
  Panels::show(imageEarth, true);
  Panels::setLanguage(imageEarth);
  std::vector<qm::SceneObject*> banners = engine().findWithTag("Banner");
  for (qm::SceneObject* o : banners) {
    auto* banner = o->getComponent<Banner>();
    if (!banner) continue;
    banner->hideBanner();
    if (o->name().find(BannerNames) != std::string::npos) {
      qm::Log::info(o->name());
      banner->closeBanner();
    }
  }
}

void managerPlain::MailTo() {
  std::string url = "mailto:" + AppSettings::contactMail(engine().settings) + "?subject=" + escapeData("Contacto Quillmere");
  qm::Log::info("Mail to");
  engine().application.openURL(url);
}

void managerPlain::goToUrl() {
  qm::Log::info("Open URL");
  engine().application.openURL(AppSettings::courseUrl(engine().settings));
}

void managerPlain::reflect(qm::TypeBuilder<managerPlain>& t) {
  t.field("videoMatAnimal", &managerPlain::videoMatAnimal)
      .field("videoMatFlower", &managerPlain::videoMatFlower)
      .field("videoMatEarth", &managerPlain::videoMatEarth)
      .field("videoMatWater", &managerPlain::videoMatWater)
      .field("menuEarth", &managerPlain::menuEarth)
      .field("menuWater", &managerPlain::menuWater)
      .field("menuAnimal", &managerPlain::menuAnimal)
      .field("menuPlants", &managerPlain::menuPlants)
      .field("menuMain", &managerPlain::menuMain)
      .field("menuSettings", &managerPlain::menuSettings)
      .field("menuQuiz", &managerPlain::menuQuiz)
      .field("HumanBody", &managerPlain::HumanBody)
      .field("imageEarth", &managerPlain::imageEarth)
      .field("videoEarth", &managerPlain::videoEarth)
      .field("videoWater", &managerPlain::videoWater)
      .field("videoAnimals", &managerPlain::videoAnimals)
      .field("videoFlowers", &managerPlain::videoFlowers)
      .field("solarSystem", &managerPlain::solarSystem)
      .field("sphereimage", &managerPlain::sphereimage)
      .field("downloadPopUp", &managerPlain::downloadPopUp)
      .field("ProgressText", &managerPlain::ProgressText)
      .field("loadingPopUp", &managerPlain::loadingPopUp)
      .field("shownGallery", &managerPlain::shownGallery)
      .op("openEarth", &managerPlain::openEarth)
      .op("openWater", &managerPlain::openWater)
      .op("openPlants", &managerPlain::openPlants)
      .op("openAnimals", &managerPlain::openAnimals)
      .op("openPlanets", &managerPlain::openPlanets)
      .op("openHuman", &managerPlain::openHuman)
      .op("openSettings", &managerPlain::openSettings)
      .op("openQuiz", &managerPlain::openQuiz)
      .op("closeImage", &managerPlain::closeImage)
      .op("unactiveMenus", &managerPlain::unactiveMenus)
      .op("backMainMenu", &managerPlain::backMainMenu)
      .op("QuizBackToLevel", &managerPlain::QuizBackToLevel)
      .op("ShowGallery", &managerPlain::ShowGallery)
      .op("openVideoEarthPopUp", &managerPlain::openVideoEarthPopUp)
      .op("openVideoWaterPopUp", &managerPlain::openVideoWaterPopUp)
      .op("openVideoAnimalsPopUp", &managerPlain::openVideoAnimalsPopUp)
      .op("openVideoFlowersPopUp", &managerPlain::openVideoFlowersPopUp)
      .op("closePopUpVideo", &managerPlain::closePopUpVideo)
      .op("openImage", &managerPlain::openImage)
      .op("MailTo", &managerPlain::MailTo)
      .op("goToUrl", &managerPlain::goToUrl);
}
