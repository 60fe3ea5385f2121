/*
 * Runs the headset mode: gaze clicks come in from the pointer, and panels, panoramas and videos
 * are shown or hidden in answer. Pointer_OnClick matches the name of the clicked object against
 * the gazeRows table, and the matching row calls the method that opens or closes something. Most
 * openers hide the panels with unactiveMenus and then show the one wanted. activeMenu remembers
 * the topic to return to, and vid holds the video playing. Pictures arrive through the getImage
 * task and videos through load callbacks, so both finish after the click that asked for them.
 * Open360 and OpenVR switch between this mode and the touch mode of the managerPlain on the same
 * object.
 */
#include "app/shell/manager.h"

#include "app/explorers/human_canvas.h"
#include "app/explorers/solar_system.h"
#include "app/shell/banner.h"
#include "app/shell/eye_pointer.h"
#include "app/shell/held_video.h"
#include "app/shell/image_menu360.h"
#include "app/shell/manager_plain.h"
#include "app/tour/tour_guide.h"
#include "app/shell/panels.h"
#include "app/shell/speak_button.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/web_fetch.h"
#include "platform/render/animator.h"
#include "platform/render/renderer.h"

#include <filesystem>
#include <vector>

Manager* Manager::Instance = nullptr;

// Looked up again on each call and null when the component is absent, so callers have to test the
// result.
managerPlain* Manager::plain() {
  auto* p = getComponent<managerPlain>();
  if (!p) qm::Log::error("Manager: no managerPlain on " + gameObject().path());
  return p;
}

void Manager::start() {
  engine().application.setSleepTimeout(qm::SleepTimeout::NeverSleep);
  // Shown before the pointer is checked, so the first menu appears even when the headset mode
  // cannot be used.
  Panels::show(firstMenu, true);
  if (!pointer) {
    qm::Log::error("Manager: no gaze pointer; the headset mode cannot be used");
    return;
  }
  // The handlers hold a weak reference, so a pointer event that comes after this component is
  // destroyed does nothing.
  qm::WeakRef<Manager> self(this);
  pointer->OnEnter.add(
      [self](qm::SceneObject* o) {
        if (Manager* m = self.get()) m->Pointer_OnEnter(o);
      },
      this);
  pointer->OnClick.add(
      [self](qm::SceneObject* o) {
        if (Manager* m = self.get()) m->Pointer_OnClick(o);
      },
      this);
}

void Manager::update() {
  if (isImg) time -= engine().time.deltaTime();
  // The back key in the headset mode: managerPlain shows the touch mode's main menu, which is of no
  // use under the stereo view, so the headset view ends too and that menu is what the child sees.
  if (VRMenu && VRMenu->activeInHierarchy() && engine().input.getKeyDown(qm::Key::Back)) leaveHeadset();
}

void Manager::leaveHeadset() {
  // Open360 only hides panels and does not stop a video, so the video has to be let go of here
  // first.
  releaseVideo();
  for (qm::Renderer* sphere : {videoMatEarth, videoMatWater, videoMatFlower, videoMatAnimal})
    if (sphere) sphere->gameObject().transform().setLocalEulerAngles({0, 0, 0});
  Open360();
}

// Hides the panels but leaves activeMenu, vid and the cameras as they are. CloseImage and
// closeVideo count on that: they show activeMenu again afterwards.
void Manager::unactiveMenus() {
  for (qm::SceneObject* panel : {animal, flower, water, earth, mainMenu, img, videoEarth, videoWater, videoAnimals,
                                 videoFlowers, solarSystem, humanBody})
    Panels::show(panel, false);
  // OpenPlanets starts this music, and hiding the panel is where it is stopped.
  Panels::stopMusic(solarSystem);
}

void Manager::Open360() {
  unactiveMenus();
  managerPlain* p = plain();
  // Both modes' panels are hidden before the touch menu is shown, so nothing of the previous
  // screen stays under it.
  if (p) p->unactiveMenus();
  Panels::show(cameraVR, false);
  Panels::show(firstMenu, false);
  Panels::show(plainMenu, true);
  Panels::show(VRMenu, false);
  // Without a managerPlain the modes are still switched, but no main menu is shown inside
  // plainMenu.
  if (p) {
    Panels::setLanguage(p->menuMain);
    Panels::show(p->menuMain, true);
  }
}

// The counterpart of Open360: it clears the panels of both modes, then shows the headset camera
// with its own main menu.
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

// Returns to the choice of mode. Topic panels are not hidden here; Open360 and OpenVR do that when
// a mode is chosen.
void Manager::BackMainMenu() {
  Panels::show(camera360, false);
  Panels::show(cameraVR, false);
  Panels::show(firstMenu, true);
  Panels::show(plainMenu, false);
  Panels::show(VRMenu, false);
}

void Manager::open360Image(std::string image) {
  // Keeps what follows the first slash: "Earth/Earth3" gives "Earth3", and a name without a slash
  // is used whole.
  size_t slash = image.find('/');
  std::string name = slash == std::string::npos ? image : image.substr(slash + 1);
  // Shown before the task starts, because reading the picture may take several frames; getImage
  // hides it again.
  Panels::show(loadingPopUp, true);
  startTask(getImage(name));
}

// The gallery is looked for exactly three parents above the clicked object, so the depth of the
// button in its panel matters. The climb stops early, with an error line, when there are fewer
// parents.
void Manager::OpenImage(qm::SceneObject* obj) {
  qm::SceneObject* panel = obj;
  for (int up = 0; up < 3 && panel; ++up) panel = panel->parent();
  if (auto* gallery = panel ? panel->getComponent<ImageMenu360>() : nullptr) gallery->openImage();
  else qm::Log::error("Manager: no ImageMenu360 three levels above " + (obj ? obj->path() : std::string("nothing")));
  isImg = true;
}

// getImage hid the topic panel, so it is shown again. Its gallery is not touched, so the child
// comes back to the topic as it was left.
void Manager::CloseImage() {
  Panels::show(activeMenu, true);
  Panels::show(img, false);
  isImg = false;
}

// The name is taken by value because the task outlives the caller's string: a reference could
// dangle once the task is suspended.
qm::Task Manager::getImage(std::string BannerNames) {
  engine().application.unloadUnusedAssets();
  qm::Log::info(BannerNames);
  std::string Path = "file://" + (engine().paths.dataDir / (BannerNames + ".jpeg")).string();
  qm::Log::info(Path);
  std::error_code error;
  // With the error argument the test does not throw; a path that cannot be examined counts as not
  // stored.
  bool stored = std::filesystem::is_regular_file(engine().paths.dataDir / (BannerNames + ".jpeg"), error);
  std::shared_ptr<qm::WebFetch> fetch;
  if (stored) {
    fetch = qm::WebFetch::getPicture(Path);
    // The task is suspended here until the fetch is done. The old panels stay up meanwhile, since
    // they are hidden only below.
    co_await fetch;
    if (!Panels::readablePicture(*fetch)) {
      qm::Log::warning("Picture " + BannerNames +
                       " cannot be shown: " + (fetch->error().empty() ? std::string("not a picture") : fetch->error()));
      // A file that is there but cannot be read as a picture is treated from here on like one that
      // is missing.
      stored = false;
    }
  } else {
    qm::Log::info("Picture not stored yet: " + BannerNames);
  }

  unactiveMenus();
  Panels::show(loadingPopUp, false);
  // The panel's own copy of the material, so the shared one keeps its picture.
  if (sphereimage && fetch && stored) sphereimage->material().mainTexture = fetch->texture();
  Panels::show(img, true);
  Panels::setLanguage(img);
  // The image panel opens even without a picture, showing its notice in place of the sphere.
  showMissing(img, !stored);
  qm::Log::info(std::to_string(engine().findWithTag("Banner").size()));
  qm::Log::info(BannerNames);
  if (stored) Banner::showClosedMatching(engine(), BannerNames);
  else // a picture not there has no banners to show
    for (qm::SceneObject* o : engine().findWithTag("Banner"))
      if (auto* banner = o->getComponent<Banner>()) banner->hideBanner();
}

// Shows one of two children of the panel, found by the names "Missing" and "Sphere". Renaming
// either in the scene breaks the switch.
void Manager::showMissing(qm::SceneObject* panel, bool missing) {
  if (!panel) return;
  Panels::show(panel->find("Missing"), missing);
  Panels::show(panel->find("Sphere"), !missing);
}

namespace {

// A null object is passed over silently, while an object without an animator is reported.
void playState(qm::SceneObject* o, const std::string& state) {
  if (!o) return;
  if (auto* a = o->getComponent<qm::Animator>()) a->play(state);
  else qm::Log::warning("No animator on " + o->path() + " for " + state);
}

// An empty panel reference and a panel without the component both log an error and give null, so
// callers need only one test. `what` serves the log line alone.
template <class T> T* componentOf(qm::SceneObject* panel, const char* what) {
  T* c = panel ? panel->getComponent<T>() : nullptr;
  if (!c) {
    std::string line = "Manager: no ";
    line += what;
    line += " on ";
    line += panel ? panel->path() : "an empty reference";
    qm::Log::error(line);
  }
  return c;
}

// Rows 8–11: the picture number is the character right after the prefix, at a fixed position of
// the name. A name that ends there has no number: it is reported and opens nothing.
void openNumbered(Manager& m, qm::SceneObject* obj, const char* folder, size_t at) {
  const std::string& name = obj->name();
  // A name of exactly `at` characters is the bare prefix: "ImageEarth" has 10, so index 10 would
  // be past its last character.
  if (name.size() <= at) {
    qm::Log::error("Manager: " + obj->path() + " names no picture number after its prefix");
    return;
  }
  // For "ImageEarth3" with `at` 10 the character is '3', giving "Earth/Earth3", which open360Image
  // shortens to "Earth3" for the file Earth3.jpeg. Only one character is taken, so picture numbers
  // have a single digit, and the prefix must begin the object's name.
  m.open360Image(std::string(folder) + "/" + folder + name[at]);
}

// The rows number the descriptions outward from 0 for the Sun to 9 for Pluto. The index must agree
// with the order SolarSystem uses.
void describe(Manager& m, int j) {
  if (auto* planets = componentOf<SolarSystem>(m.solarSystem, "SolarSystem")) planets->Show360Description(j);
}

} // namespace

// Only the main menu is hidden, as topics are opened from there. Setting activeMenu is what later
// lets BackMenu, CloseImage, closeVideo and openOrgan find the topic.
void Manager::openTopic(qm::SceneObject* panel) {
  Panels::show(mainMenu, false);
  Panels::show(panel, true);
  Panels::setLanguage(panel);
  activeMenu = panel;
}

void Manager::OpenEarth() { openTopic(earth); }
void Manager::OpenWater() { openTopic(water); }
void Manager::OpenAnimal() { openTopic(animal); }
void Manager::OpenFlower() { openTopic(flower); }

void Manager::OpenPlanets() {
  openTopic(solarSystem);
  Panels::playMusic(solarSystem);
}

void Manager::OpenHumanBody() {
  openTopic(humanBody);
  if (auto* body = componentOf<HumanCanvas>(humanBody, "HumanCanvas")) body->Menu360 = true;
}

// Goes back one level at a time: an open gallery, organ or planet description is closed first, and
// only a topic with none of them open gives way to the main menu. With no activeMenu all three
// lookups are null, so the main menu is shown.
void Manager::BackMenu(qm::SceneObject* obj) {
  (void)obj;
  auto* gallery = activeMenu ? activeMenu->getComponent<ImageMenu360>() : nullptr;
  auto* body = activeMenu ? activeMenu->getComponent<HumanCanvas>() : nullptr;
  auto* planets = activeMenu ? activeMenu->getComponent<SolarSystem>() : nullptr;
  if (gallery && gallery->shownGallery) {
    gallery->closeImage();
  } else if (body && body->shownGallery) {
    body->setIddlePosition();
  } else if (planets && planets->shownGallery) {
    planets->Hide360Description();
  } else {
    unactiveMenus();
    Panels::show(mainMenu, true);
    Panels::setLanguage(mainMenu);
  }
}

namespace {
// Starts at the object itself and climbs, so the nearest banner wins. The scene root ends the
// search and is not examined.
Banner* bannerAbove(qm::SceneObject* obj) {
  for (qm::SceneObject* o = obj; o && !o->isSceneRoot(); o = o->parent())
    if (auto* b = o->getComponent<Banner>()) return b;
  qm::Log::error("Manager: no Banner on or above " + (obj ? obj->path() : std::string("nothing")));
  return nullptr;
}
} // namespace

void Manager::OpenBannerDesc(qm::SceneObject* obj) {
  if (Banner* b = bannerAbove(obj)) b->openBanner();
}

void Manager::CloseBannerDesc(qm::SceneObject* obj) {
  if (Banner* b = bannerAbove(obj)) b->closeBanner();
}

// `this` is the key the load and end handlers were added under in HeldVideo::load, so it must be
// the same here for them to be unbound.
void Manager::releaseVideo() { HeldVideo::release(vid, this); }

// The common path of the video openers. `onLoad` runs later, when the video is loaded, and puts it
// on the right sphere. When the file is not stored, the panel stays open with its notice and vid
// stays empty.
void Manager::playVideo(qm::SceneObject* panel, const std::string& file, void (Manager::*onLoad)()) {
  // A video still held would go on playing, unseen and unreachable.
  releaseVideo();
  Panels::show(panel, true);
  Panels::setLanguage(panel);
  // This mode downloads nothing: a video not stored says where to get it instead of a blank sphere.
  const std::string prefix = "file://";
  std::error_code error;
  const bool stored = file.rfind(prefix, 0) != 0 ||
                      std::filesystem::is_regular_file(std::filesystem::path(file.substr(prefix.size())), error);
  showMissing(panel, !stored);
  if (!stored) {
    qm::Log::info("Video not stored: " + file);
    return;
  }
  HeldVideo::load(*this, file, onLoad);
}

namespace {
// The prefix has to match the one playVideo strips, otherwise the test for a stored file is
// skipped.
std::string storedVideo(qm::Engine& engine, const char* mediaName) {
  return "file://" + (engine.paths.dataDir / (std::string(mediaName) + ".mp4")).string();
}
} // namespace

void Manager::openVideoEarth() {
  qm::Log::info("OPEN VIDEO EARTH");
  // Has to come before playVideo, which shows the video panel that this call hides.
  unactiveMenus();
  playVideo(videoEarth, storedVideo(engine(), "VideoEarth"), &Manager::HandleOnLoadEarth);
}
void Manager::openVideoWater() {
  unactiveMenus();
  playVideo(videoWater, storedVideo(engine(), "VideoWater"), &Manager::HandleOnLoadWater);
}
void Manager::openVideoFlowers() {
  unactiveMenus();
  // The file name is singular, VideoFlower.mp4, although the panel is videoFlowers.
  playVideo(videoFlowers, storedVideo(engine(), "VideoFlower"), &Manager::HandleOnLoadFlower);
}
void Manager::openVideoAnimals() {
  unactiveMenus();
  playVideo(videoAnimals, storedVideo(engine(), "VideoAnimals"), &Manager::HandleOnLoadAnimal);
}

void Manager::OpenVideo() {
  Panels::show(earth, false);
  playVideo(video, "video.mp4", &Manager::HandleOnLoad);
}

void Manager::playOn(qm::Renderer* sphere) { HeldVideo::playOn(vid, sphere); }

void Manager::HandleOnLoadEarth() {
  // The size is logged only when there is a texture; playOn deals with a video already let go of.
  if (vid && vid->VideoTexture)
    qm::Log::info("Video texture " + std::to_string(vid->VideoTexture->width()) + "x" +
                  std::to_string(vid->VideoTexture->height()));
  playOn(videoMatEarth);
}
void Manager::HandleOnLoadWater() { playOn(videoMatWater); }
void Manager::HandleOnLoadFlower() { playOn(videoMatFlower); }
void Manager::HandleOnLoadAnimal() { playOn(videoMatAnimal); }
void Manager::HandleOnLoad() { playOn(videoMat); }

// A video that runs to its end takes the same way back as one closed by the child.
void Manager::Vid_OnEnd() { closeVideo(); }

void Manager::closeVideo() {
  releaseVideo();
  unactiveMenus();
  // Must follow unactiveMenus, which hides the topic panels and so would hide this one again.
  Panels::show(activeMenu, true);
  // Turns the spheres back to zero rotation, so the next video does not start from the angle the
  // last one was left at.
  for (qm::Renderer* sphere : {videoMatEarth, videoMatWater, videoMatFlower, videoMatAnimal})
    if (sphere) sphere->gameObject().transform().setLocalEulerAngles({0, 0, 0});
  // Comes after the video is released, so that what it alone was using can be unloaded.
  engine().application.unloadUnusedAssets();
}

// `field` is the key both for the organ's texts and for its scene object. The HumanCanvas is taken
// from activeMenu, so the human body must be the open topic; otherwise an error is logged and
// nothing changes.
void Manager::openOrgan(const char* field) {
  const HumanCanvas::Organ* organ = HumanCanvas::organ(field);
  auto* body = componentOf<HumanCanvas>(activeMenu, "HumanCanvas");
  if (!organ || !body) return;
  // The language is read at each opening, so a changed setting shows with the next organ.
  const bool es = HumanCanvas::spanish(engine());
  if (body->OrganDescription) body->OrganDescription->text = es ? organ->descriptionES : organ->descriptionEN;
  if (body->OrganName) body->OrganName->text = es ? organ->nameES : organ->nameEN;
  qm::SceneObject* object = body->organObject(field);
  playState(object, organ->headsetState);
  // The arrows and the whole body play their hiding states so that the chosen organ is left in
  // view.
  playState(body->Arrows, "HideArrows");
  playState(body->Body, "HideBodyAnimation360");
  body->ActiveGO = object;
  // Makes the next BackMenu call setIddlePosition instead of leaving the topic.
  body->shownGallery = true;
}

const std::vector<Manager::GazeRow>& Manager::gazeRows() {
  using O = qm::SceneObject*;
  // Built once, on the first call. The actions capture nothing and receive the manager as an
  // argument, so the table holds no pointer to a particular one. The third value selects matching
  // by part of the name (true) or by the whole name (false).
  static const std::vector<GazeRow> rows = {
      {1, "OpenEarthButton", false, [](Manager& m, O) { m.OpenEarth(); }},
      {2, "OpenWaterButton", false, [](Manager& m, O) { m.OpenWater(); }},
      {3, "OpenAnimalButton", false, [](Manager& m, O) { m.OpenAnimal(); }},
      {4, "OpenFlowerButton", false, [](Manager& m, O) { m.OpenFlower(); }},
      {5, "OpenPlanetsButton", false, [](Manager& m, O) { m.OpenPlanets(); }},
      {6, "OpenHumanBodyButton", false, [](Manager& m, O) { m.OpenHumanBody(); }},
      {7, "ImageButton", false, [](Manager& m, O o) { m.OpenImage(o); }},
      {8, "ImageEarth", true, [](Manager& m, O o) { openNumbered(m, o, "Earth", 10); }},
      {9, "ImageWater", true, [](Manager& m, O o) { openNumbered(m, o, "Water", 10); }},
      {10, "ImagePlant", true, [](Manager& m, O o) { openNumbered(m, o, "Plants", 10); }},
      {11, "ImageAnimal", true, [](Manager& m, O o) { openNumbered(m, o, "Animals", 11); }},
      {12, "VideoButtonEarth", false, [](Manager& m, O) { m.openVideoEarth(); }},
      {13, "VideoButtonWater", false, [](Manager& m, O) { m.openVideoWater(); }},
      {14, "VideoButtonPlants", false, [](Manager& m, O) { m.openVideoFlowers(); }},
      {15, "VideoButtonAnimals", false, [](Manager& m, O) { m.openVideoAnimals(); }},
      {16, "Back", false, [](Manager& m, O o) { m.BackMenu(o); }},
      {17, "BackToMainButton", false, [](Manager& m, O) { m.Open360(); }},
      {18, "OpenButton", false, [](Manager& m, O o) { m.OpenBannerDesc(o); }},
      {19, "CloseButton", false, [](Manager& m, O o) { m.CloseBannerDesc(o); }},
      {20, "CloseImageSphere", false, [](Manager& m, O) { m.CloseImage(); }},
      {21, "CloseImageVideo", false, [](Manager& m, O) { m.closeVideo(); }},
      {22, "StartButton", false,
       [](Manager& m, O) {
         if (auto* planets = componentOf<SolarSystem>(m.solarSystem, "SolarSystem")) planets->RelocatePlanets();
       }},
      {23, "CloseButtonPlanets", false,
       [](Manager& m, O) {
         // Leaves the topic at once, without BackMenu's step of first closing an open description.
         m.unactiveMenus();
         Panels::show(m.mainMenu, true);
         Panels::setLanguage(m.mainMenu);
       }},
      {24, "SunDescriptionButton", false, [](Manager& m, O) { describe(m, 0); }},
      {25, "MercuryDescriptionButton", false, [](Manager& m, O) { describe(m, 1); }},
      {26, "VenusDescriptionButton", false, [](Manager& m, O) { describe(m, 2); }},
      {27, "EarthDescriptionButton", false, [](Manager& m, O) { describe(m, 3); }},
      {28, "MarsDescriptionButton", false, [](Manager& m, O) { describe(m, 4); }},
      {29, "JupiterDescriptionButton", false, [](Manager& m, O) { describe(m, 5); }},
      {30, "SaturnDescriptionButton", false, [](Manager& m, O) { describe(m, 6); }},
      {31, "UranusDescriptionButton", false, [](Manager& m, O) { describe(m, 7); }},
      {32, "NeptuneDescriptionButton", false, [](Manager& m, O) { describe(m, 8); }},
      {33, "PlutoDescriptionButton", false, [](Manager& m, O) { describe(m, 9); }},
      {34, "LiverArrow", false, [](Manager& m, O) { m.openOrgan("Liver"); }},
      {35, "StomachArrow", false, [](Manager& m, O) { m.openOrgan("Stomach"); }},
      {36, "PancreasArrow", false, [](Manager& m, O) { m.openOrgan("Pancreas"); }},
      {37, "LargeArrow", false, [](Manager& m, O) { m.openOrgan("LargeInt"); }},
      {38, "SmallArrow", false, [](Manager& m, O) { m.openOrgan("SmallInt"); }},
      {39, "rectumArrow", false, [](Manager& m, O) { m.openOrgan("Rectum"); }},
      {40, "SpeakButton", false,
       [](Manager&, O o) {
         if (auto* speaker = o->getComponent<SpeakButton>()) speaker->toggle();
       }},
      // A class code is typed on the touch screen: the touch mode's join panel opens.
      {41, "JoinClassButton", false,
       [](Manager& m, O) {
         auto* tour = m.getComponent<TourGuide>();
         // Nothing happens, not even the change of mode, when there is no tour or a class is
         // already joined.
         if (!tour || tour->joined()) return;
         // The order matters: Open360 hides the touch mode's panels, so the join panel is opened
         // after it.
         m.Open360();
         tour->openJoinPanel();
       }},
  };
  return rows;
}

// Entering a button needs no answer here, as the pointer shows the waiting indicator by itself.
void Manager::Pointer_OnEnter(qm::SceneObject* Obj) { (void)Obj; }

void Manager::Pointer_OnClick(qm::SceneObject* Obj) {
  if (!Obj) return;
  // The name is copied: a row may rename or hide what it was called for.
  const std::string name = Obj->name();
  // The loop does not stop at the first match, so a name that fits several rows runs them all in
  // table order. Whole-name matching keeps "BackToMainButton" from also running the "Back" row. A
  // name that fits no row does nothing.
  for (const GazeRow& row : gazeRows())
    if (row.contains ? name.find(row.name) != std::string::npos : name == row.name) row.act(*this, Obj);
}

// Registers the scene references and the operations under the names of their members. Run-time
// state such as activeMenu and vid is left out.
void Manager::reflect(qm::TypeBuilder<Manager>& t) {
  t.field("pointer", &Manager::pointer)
      .field("camera360", &Manager::camera360)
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
      .op("OpenEarth", &Manager::OpenEarth)
      .op("OpenWater", &Manager::OpenWater)
      .op("OpenAnimal", &Manager::OpenAnimal)
      .op("OpenFlower", &Manager::OpenFlower)
      .op("OpenPlanets", &Manager::OpenPlanets)
      .op("OpenHumanBody", &Manager::OpenHumanBody)
      .op("BackMenu", &Manager::BackMenu)
      .op("OpenBannerDesc", &Manager::OpenBannerDesc)
      .op("CloseBannerDesc", &Manager::CloseBannerDesc)
      .op("openVideoEarth", &Manager::openVideoEarth)
      .op("openVideoWater", &Manager::openVideoWater)
      .op("openVideoFlowers", &Manager::openVideoFlowers)
      .op("openVideoAnimals", &Manager::openVideoAnimals)
      .op("OpenVideo", &Manager::OpenVideo)
      .op("closeVideo", &Manager::closeVideo)
      .op("Pointer_OnEnter", &Manager::Pointer_OnEnter)
      .op("Pointer_OnClick", &Manager::Pointer_OnClick);
}
