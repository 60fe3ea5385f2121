/*
 * Runs the touch mode: it shows one panel at a time by hiding a fixed list of panels and then
 * showing the requested one, and it plays the topic videos and pictures from files in the data
 * directory. A topic video that is not stored yet is downloaded first. The transfer's callbacks
 * only set flags and a progress text, and update() reads these each frame to drive the pop-up and
 * open the finished video. activeCanvas remembers the last topic menu, so that closing a video or
 * picture leads back to it. reflect() publishes the members under string names.
 */
#include "app/shell/manager_plain.h"

#include "app/explorers/human_canvas.h"
#include "app/language/settings_canvas.h"
#include "app/quiz/data_management.h"
#include "app/quiz/quiz_view.h"
#include "app/shell/app_settings.h"
#include "app/shell/banner.h"
#include "app/shell/canvas_menu.h"
#include "app/shell/held_video.h"
#include "app/shell/panels.h"
#include "media/media_download.h"
#include "media/request.h"
#include "media/video.h"
#include "media/videos_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/java/java_exception.h"
#include "platform/net/network_config.h"
#include "platform/net/web_fetch.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

#include <uriparser/Uri.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// RFC 3986 data escaping: everything but the unreserved characters, a space as %20.
std::string escapeData(const std::string& text) {
  // The buffer must hold the longest possible result, because uriEscapeA takes no size. A byte
  // grows to three characters at most, or six if line breaks are normalised, plus the terminator.
  // A text of 18 characters with one space gets 109 bytes and uses 21.
  std::vector<char> out(text.size() * 6 + 1);
  // The first flag keeps a space as %20 instead of a plus sign, and the second leaves line breaks
  // as they are.
  uriEscapeA(text.c_str(), out.data(), URI_FALSE, URI_FALSE);
  return out.data();
}

} // namespace

managerPlain::managerPlain() : transfer_(this) {
  progress = "";
  actualDownloadingVideo = "";
}

// The transfer was given this object's pointer at construction and its callbacks write to the
// fields here, so the tie is cut before those fields go.
managerPlain::~managerPlain() { transfer_.detach(); }

void managerPlain::start() { DataManagement::Instance().startDb(); }

// Polls the download flags. While a download runs the pop-up is shown again every frame, so hiding
// it through unactiveMenus() lasts only until the next frame. The finished state is acted on once,
// because openFinishedDownload() clears downloadingComplete.
void managerPlain::update() {
  if (ProgressText) ProgressText->text = progress.get();
  if (!downloadingComplete && isDownloading) Panels::show(downloadPopUp, true);
  if (downloadingComplete && !isDownloading && !DownloadingCanceled) openFinishedDownload();
  // The back key goes straight to the main menu, without the level-by-level return of
  // backMainMenu(). The video is released first because showMainMenu() only hides panels and stops
  // the music.
  if (engine().input.getKeyDown(qm::Key::Back)) {
    releaseVideo();
    showMainMenu();
  }
}

void managerPlain::releaseVideo() { HeldVideo::release(vid, this); }

void managerPlain::openFinishedDownload() {
  // The bookkeeping first: whatever opening the video meets, this download is handled once.
  const bool failed = downloadFailed_.exchange(false);
  // Clearing this flag keeps update() from entering here again on the next frame.
  downloadingComplete = false;
  // The percentage copied at the top of this frame may be older than the callback that emptied the
  // text, so it is copied again.
  if (ProgressText) ProgressText->text = progress.get();
  Panels::show(downloadPopUp, false);
  // A failed transfer stored nothing: there is no video to open.
  if (failed) return;
  // These are the media names openVideo() stored, which are also the file names: flower is
  // singular and animals plural. The show methods are called directly, since the file has just
  // been stored.
  if (actualDownloadingVideo == "VideoEarth") showVideoEarth();
  else if (actualDownloadingVideo == "VideoWater") showVideoWater();
  else if (actualDownloadingVideo == "VideoFlower") showVideoFlowers();
  else if (actualDownloadingVideo == "VideoAnimals") showVideoAnimals();
}

// For "VideoEarth" this gives dataDir/VideoEarth.mp4. The same path is the download's target, the
// key for finding a running transfer and the player's source, so all three have to come from here.
std::string managerPlain::storedVideo(const std::string& mediaName) const {
  return engine().paths.dataDir.string() + "/" + mediaName + ".mp4";
}

void managerPlain::openVideoEarth() { openVideo("VideoEarth", &managerPlain::showVideoEarth); }
void managerPlain::openVideoWater() { openVideo("VideoWater", &managerPlain::showVideoWater); }
void managerPlain::openVideoFlowers() { openVideo("VideoFlower", &managerPlain::showVideoFlowers); }
void managerPlain::openVideoAnimals() { openVideo("VideoAnimals", &managerPlain::showVideoAnimals); }

// Plays a stored video at once, or else starts its download and returns; update() then opens the
// video when the transfer ends. The order of the checks matters: a stored file plays without a
// network, and a running transfer of the same file is found before a second one could start.
void managerPlain::openVideo(const std::string& mediaName, void (managerPlain::*show)()) {
  auto* library = getComponent<videosManager>();
  if (!library) {
    qm::Log::error("managerPlain: no videosManager on " + gameObject().path());
    return;
  }
  if (library->checkVideoExists(mediaName)) {
    (this->*show)();
    return;
  }
  if (qm::NetworkConfig::offline()) {
    qm::Log::warning("Offline: video " + mediaName + " is not stored and is not fetched");
    return;
  }
  const std::string file = storedVideo(mediaName);
  if (MediaDownload::isRunning(file)) {
    // One transfer per file: asking again for the running one just shows its pop-up.
    if (transfer_.runs(file) && isDownloading) {
      showDownloadProgress();
    } else if (library->isDownloading && library->actualDownloadingVideo == mediaName) {
      Panels::show(library->downloadPopUp, true); // the settings' download of it
    } else {
      qm::Log::warning("Video " + mediaName + " is being downloaded already; try again when it ends");
    }
    return;
  }
  // The state is set before the transfer starts, so that an early callback cannot have its result
  // overwritten here. DownloadingCanceled has to be cleared too: left over from an earlier cancel,
  // it would keep update() from opening this video.
  DownloadingCanceled = false;
  downloadingComplete = false;
  isDownloading = true;
  actualDownloadingVideo = mediaName;
  downloadFailed_ = false;

  // The name is captured by value because the callback outlives this call. A cancelled transfer
  // also counts as not stored, but it is not logged as an error.
  auto done = [mediaName](managerPlain& self, const MediaDownload::Outcome& outcome) {
    if (!outcome.stored) {
      if (!outcome.cancelled) qm::Log::error("Video download failed: " + mediaName + ": " + outcome.error);
      self.downloadFailed_ = true; // before the flags the per-frame step acts on
    }
    self.progress = ""; // before the flags too: the frame that opens the video shows no percentage
    // Complete is set before isDownloading is cleared. In between both are true, which matches
    // neither branch in update(), so a frame falling there does nothing and the next one sees the
    // finished state.
    self.downloadingComplete = true;
    self.isDownloading = false;
  };
  // Only the earth video writes its percentages to the log; the text on screen, such as "42 %", is
  // set for every video.
  auto onProgress = [logNumber = mediaName == "VideoEarth"](managerPlain& self, int32_t percent) {
    if (logNumber) qm::Log::info(std::to_string(percent));
    self.progress = std::to_string(percent) + " %";
  };
  // The file name is appended directly to the base address, so that address has to end with its
  // own separator.
  auto started = transfer_.start(AppSettings::contentBaseUrl(engine().settings) + mediaName + ".mp4", file, done,
                                 onProgress, library->downloadOptions(mediaName + ".mp4"));
  if (!started) {
    qm::Log::error("Download of " + mediaName + ".mp4 was not started: " + started.error());
    Req.reset();
    // Back to idle through the per-frame step, which takes the pop-up down.
    downloadFailed_ = true;
    downloadingComplete = true;
    isDownloading = false;
    return;
  }
  // cancelDownload() takes a null Req to mean that there is nothing to cancel.
  Req = transfer_.request();
}

void managerPlain::showVideoEarth() { showVideo("VideoEarth", videoEarth, &managerPlain::HandleOnLoadEarth); }
void managerPlain::showVideoWater() { showVideo("VideoWater", videoWater, &managerPlain::HandleOnLoadWater); }
void managerPlain::showVideoFlowers() { showVideo("VideoFlower", videoFlowers, &managerPlain::HandleOnLoadFlower); }
void managerPlain::showVideoAnimals() { showVideo("VideoAnimals", videoAnimals, &managerPlain::HandleOnLoadAnimal); }

// Swaps the visible panel first and then loads the file. The picture reaches the topic's sphere
// only when onLoad runs, which is why each topic passes its own handler.
void managerPlain::showVideo(const std::string& mediaName, qm::SceneObject* panel, void (managerPlain::*onLoad)()) {
  // A video still held (a download finished while another played) would go on playing unseen.
  releaseVideo();
  unactiveMenus();
  Panels::show(panel, true);
  Panels::setLanguage(panel);
  for (qm::SceneObject* o : engine().findWithTag("Banner"))
    if (auto* banner = o->getComponent<Banner>()) banner->closeBanner();
  try {
    HeldVideo::load(*this, "file://" + storedVideo(mediaName), onLoad);
  } catch (const qm::JavaException&) {
    // The bridge has said why, once (LibVideo).
    showVideoUnplayable(mediaName);
  }
}

// Returns to the topic the video was opened from, or to the main menu if no topic has been opened
// yet. The error pop-up is shown last because unactiveMenus() hides it along with the panels.
void managerPlain::showVideoUnplayable(const std::string& mediaName) {
  qm::Log::info("Video " + mediaName + " cannot be played: no video player");
  unactiveMenus();
  if (activeCanvas) {
    Panels::show(activeCanvas, true);
  } else {
    Panels::setLanguage(menuMain);
    Panels::show(menuMain, true);
  }
  Panels::show(videoErrorPopUp, true);
}

void managerPlain::playOn(qm::Renderer* sphere) { HeldVideo::playOn(vid, sphere); }

void managerPlain::HandleOnLoadEarth() { playOn(videoMatEarth); }
void managerPlain::HandleOnLoadWater() { playOn(videoMatWater); }
void managerPlain::HandleOnLoadFlower() { playOn(videoMatFlower); }
void managerPlain::HandleOnLoadAnimal() { playOn(videoMatAnimal); }

void managerPlain::Vid_OnEnd() { closeVideo(); }

void managerPlain::closeVideo() {
  releaseVideo();
  for (qm::SceneObject* o : engine().findWithTag("Banner"))
    if (auto* banner = o->getComponent<Banner>()) banner->time = 0;
  for (qm::Renderer* sphere : {videoMatAnimal, videoMatFlower, videoMatWater, videoMatEarth}) {
    if (!sphere) continue;
    qm::Transform& t = sphere->gameObject().transform();
    const glm::vec3 scale = t.localScale();
    // Makes the height and depth scales positive while x keeps its sign: (-2, -2, 2) becomes (-2,
    // 2, 2).
    t.setLocalScale({scale.x, std::abs(scale.y), std::abs(scale.z)});
  }
  unactiveMenus();
  Panels::show(activeCanvas, true);
  engine().application.unloadUnusedAssets();
}

void managerPlain::showDownloadProgress() { Panels::show(downloadPopUp, true); }

// Resets all download state by hand, since the cancelled transfer's callbacks no longer report an
// end.
void managerPlain::cancelDownload() {
  if (!Req) return;
  qm::Log::info("Cancel in main");
  // A file under the final name is whole and stays; the transfer removes its own part file once
  // its worker has let go of it, and its late callbacks are ignored.
  transfer_.cancel();
  progress = "";
  if (ProgressText) ProgressText->text.clear();
  isDownloading = false;
  downloadingComplete = false;
  // Holds back the opening branch in update() until openVideo() starts another download.
  DownloadingCanceled = true;
  downloadFailed_ = false;
  Req.reset();
  Panels::show(downloadPopUp, false);
}

// Hides every panel that can fill the screen, plus the download and video error pop-ups. The
// loading, missing picture and address pop-ups are not in the list, so their callers must hide
// them. activeCanvas is left alone, which lets closeVideo() and closeImage() find their way back.
void managerPlain::unactiveMenus() {
  for (qm::SceneObject* panel :
       {menuAnimal, menuPlants, menuWater, menuEarth, menuMain, menuSettings, imageEarth, videoEarth, videoWater,
        videoAnimals, videoFlowers, solarSystem, HumanBody, downloadPopUp, menuQuiz, videoErrorPopUp})
    Panels::show(panel, false);
  Panels::stopMusic(solarSystem);
}

void managerPlain::showMainMenu() {
  unactiveMenus();
  Panels::setLanguage(menuMain);
  Panels::show(menuMain, true);
}

// Shared by the four topic menus. The planets, human body, settings and quiz do not set
// activeCanvas, so opening one of them does not change where a closed video or picture returns to.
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
  // The music has to start after unactiveMenus(), which stops it.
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
  // The quiz is put back to its start before its panel appears, whatever state it was left in.
  if (auto* quiz = menuQuiz ? menuQuiz->getComponent<QuizView>() : nullptr) quiz->SetStartQuiz();
  Panels::show(menuQuiz, true);
}

void managerPlain::closeImage() {
  unactiveMenus();
  Panels::show(activeCanvas, true);
}

// Goes back one level: whatever is open inside the given canvas is closed first, and only if
// nothing is does the main menu appear. With a gallery shown, for example, the call closes the
// gallery and leaves the topic menu in place. A null canvas leads straight to the main menu.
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
    // Only a round in progress returns to the quiz start; a finished quiz falls through to the
    // main menu.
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

// The video pop-ups open on top of the current panel, so nothing is hidden first and closing one
// needs no way back.
void managerPlain::openVideoEarthPopUp(qm::SceneObject* popUp) { Panels::show(popUp, true); }
void managerPlain::openVideoWaterPopUp(qm::SceneObject* popUp) { Panels::show(popUp, true); }
void managerPlain::openVideoAnimalsPopUp(qm::SceneObject* popUp) { Panels::show(popUp, true); }
void managerPlain::openVideoFlowersPopUp(qm::SceneObject* popUp) { Panels::show(popUp, true); }
void managerPlain::closePopUpVideo(qm::SceneObject* popUp) { Panels::show(popUp, false); }

void managerPlain::openImage(std::string image) {
  Panels::show(loadingPopUp, true);
  // Cuts the folder off at the first slash: "Earth/Volcano" becomes "Volcano", while a name
  // without a slash is used whole.
  size_t slash = image.find('/');
  startTask(getImage(slash == std::string::npos ? image : image.substr(slash + 1)));
}

// Loads a stored picture while the current panel stays visible, and switches panels only once the
// picture is known to be readable. Each way out hides the loading pop-up that openImage() showed.
// The name is taken by value so that it lives on in the coroutine across the wait.
qm::Task managerPlain::getImage(std::string BannerNames) {
  qm::Log::info(BannerNames);
  engine().application.unloadUnusedAssets();
  std::string Path = "file://" + (engine().paths.dataDir / (BannerNames + ".jpeg")).string();
  qm::Log::info(Path);
  // With an error code the check does not throw; a path that cannot be examined counts as not
  // stored.
  std::error_code missing;
  if (!std::filesystem::is_regular_file(engine().paths.dataDir / (BannerNames + ".jpeg"), missing)) {
    // Not downloaded yet: the videos manager fetches it at a start with a network; until then
    // the child is told so rather than shown the placeholder.
    qm::Log::info("Picture not stored yet: " + BannerNames);
    Panels::show(loadingPopUp, false);
    Panels::show(missingPicturePopUp, true);
    co_return;
  }
  auto fetch = qm::WebFetch::getPicture(Path);
  co_await fetch;
  if (!Panels::readablePicture(*fetch)) {
    qm::Log::warning("Picture " + BannerNames +
                     " cannot be shown: " + (fetch->error().empty() ? std::string("not a picture") : fetch->error()));
    Panels::show(loadingPopUp, false);
    Panels::show(missingPicturePopUp, true);
    co_return;
  }

  unactiveMenus();
  // The panel's own copy of the material, so the shared one keeps its picture.
  if (sphereimage) sphereimage->material().mainTexture = fetch->texture();
  Panels::show(loadingPopUp, false);
  Panels::show(imageEarth, true);
  Panels::setLanguage(imageEarth);
  // The picture's name without its folder also selects the banners, so the two have to be named
  // alike.
  Banner::showClosedMatching(engine(), BannerNames);
  qm::Log::info("Picture shown: " + BannerNames);
}

void managerPlain::MailTo() {
  // Only the subject is escaped; the address goes in as configured.
  std::string url =
      "mailto:" + AppSettings::contactMail(engine().settings) + "?subject=" + escapeData("Contacto Quillmere");
  qm::Log::info("Mail to");
  offerAddress(url, AppSettings::contactMail(engine().settings));
}

void managerPlain::goToUrl() {
  qm::Log::info("Open URL");
  const std::string url = AppSettings::courseUrl(engine().settings);
  offerAddress(url, url);
}

// Falls back to showing the address as text when the device cannot open it. `shown` is separate
// from `url` so that a mail address appears without its mailto prefix and subject.
void managerPlain::offerAddress(const std::string& url, const std::string& shown) {
  if (engine().application.openURL(url)) return;
  if (addressText) addressText->text = shown;
  Panels::show(addressPopUp, true);
}

// The strings are the names by which these members are reached from outside C++, so a member can
// be renamed here as long as its string stays. activeCanvas is not listed because openTopic()
// fills it at run time.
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
      .field("missingPicturePopUp", &managerPlain::missingPicturePopUp)
      .field("addressPopUp", &managerPlain::addressPopUp)
      .field("addressText", &managerPlain::addressText)
      .field("videoErrorPopUp", &managerPlain::videoErrorPopUp)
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
      .op("openVideoEarth", &managerPlain::openVideoEarth)
      .op("openVideoWater", &managerPlain::openVideoWater)
      .op("openVideoFlowers", &managerPlain::openVideoFlowers)
      .op("openVideoAnimals", &managerPlain::openVideoAnimals)
      .op("showVideoEarth", &managerPlain::showVideoEarth)
      .op("showVideoWater", &managerPlain::showVideoWater)
      .op("showVideoFlowers", &managerPlain::showVideoFlowers)
      .op("showVideoAnimals", &managerPlain::showVideoAnimals)
      .op("HandleOnLoadEarth", &managerPlain::HandleOnLoadEarth)
      .op("HandleOnLoadWater", &managerPlain::HandleOnLoadWater)
      .op("HandleOnLoadFlower", &managerPlain::HandleOnLoadFlower)
      .op("HandleOnLoadAnimal", &managerPlain::HandleOnLoadAnimal)
      .op("Vid_OnEnd", &managerPlain::Vid_OnEnd)
      .op("closeVideo", &managerPlain::closeVideo)
      .op("showDownloadProgress", &managerPlain::showDownloadProgress)
      .op("cancelDownload", &managerPlain::cancelDownload)
      .op("openImage", &managerPlain::openImage)
      .op("MailTo", &managerPlain::MailTo)
      .op("goToUrl", &managerPlain::goToUrl);
}
