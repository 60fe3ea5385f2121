// The headset half of the mode controller over the default scene: the gaze dispatch as a table of
// real object names (every row reached by a gaze button of the scene, every gaze button reaching
// a row, each row's effect), a picture name that ends at its prefix, the back action's order, and
// the topic videos against the fake video plugin (texture, play, end, spheres reset).
#include "media/lib_video_fake_plugin.h"
#include "tests/app/shell/manager_test_scene.h"

#include "app/explorers/human_canvas.h"
#include "app/explorers/solar_system.h"
#include "app/shell/banner.h"
#include "app/shell/eye_pointer.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/render/audio_source.h"
#include "platform/render/renderer.h"

#include <functional>
#include <set>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Starts every test in headset mode on the default scene, with the fake plugin and the four stored
// videos in place before load(). The tests then send clicks through gaze() and read the scene, the
// log, the animators' history or the plugin's recorded calls. Google Test builds a new fixture for
// each test and SetUp writes the videos again, so a test may rename an object or remove a video
// without upsetting the next.
class ManagerHeadset : public MainSceneTest {
protected:
  void SetUp() override {
    plugin = FakeVideoPlugin::install();
    // The topic videos stored, as this mode needs them; the fake plugin reads none of them.
    for (const char* video : {"VideoEarth", "VideoWater", "VideoFlower", "VideoAnimals"})
      qmtest::writeFile(paths.dataDir / (std::string(video) + ".mp4"), "stored");
    load();
    manager->OpenVR();
  }
  // The Java bridge is one object for the whole process and outlives the fixture, so it is emptied
  // after each test; what this test left registered there would otherwise still be in place for
  // the next one.
  ~ManagerHeadset() override { qm::JavaBridge::global().clear(); }

public: // the table's checks reach these
  using MainSceneTest::at;
  using MainSceneTest::manager;
  using MainSceneTest::text;
  // What the pointer does on a click: its OnClick handlers, the controller's among them.
  void gaze(const std::string& path) {
    // Paths are relative to the headset root. The handlers are called directly, without the ray,
    // the dwell or a check that the object is shown, so a case can click a button in a panel that
    // no earlier click has opened, as CloseImageSphere does. A missing path fails here, but the
    // assertion only leaves this function and the test goes on.
    qm::SceneObject* o = at("/VRMenu/" + path);
    ASSERT_NE(o, nullptr);
    manager->pointer->OnClick(o);
  }
  qm::Animator* animator(const std::string& path) { return at(path)->getComponent<qm::Animator>(); }
  bool played(const std::string& path, const std::string& state) {
    auto* a = animator(path);
    return a && std::find(a->played().begin(), a->played().end(), state) != a->played().end();
  }
  bool music() { return at("/VRMenu/SolarSystem")->getComponent<qm::AudioSource>()->isPlaying(); }

  std::shared_ptr<FakeVideoPlugin> plugin;
};

// Every gaze button of the headset root (shown or not): tagged "Button" with a collider.
void gazeButtons(const qm::SceneObject& o, std::vector<const qm::SceneObject*>& out) {
  // Depth first, and children are searched whether or not the parent is a button itself. The
  // object passed in is not tested, only what lies below it.
  for (auto& c : o.children()) {
    if (c->tag() == "Button" && c->getComponent<qm::Collider>()) out.push_back(c.get());
    gazeButtons(*c, out);
  }
}

// A row with contains set matches any name that has row.name somewhere in it, the others only the
// exact name. Returning all matches instead of the first lets the caller see a name that fits two
// rows.
std::vector<int> rowsFor(const std::string& name) {
  std::vector<int> rows;
  for (const auto& row : Manager::gazeRows())
    if (row.contains ? name.find(row.name) != std::string::npos : name == row.name) rows.push_back(row.number);
  return rows;
}

// Checks the table in both directions: each button must match exactly one row, and the matched
// numbers collected in reached must cover the whole table. A new button without a row fails the
// first check, a new row without a button the second.
TEST_F(ManagerHeadset, EveryRowIsReachedByAGazeButtonAndEveryGazeButtonReachesOneRow) {
  std::vector<const qm::SceneObject*> buttons;
  gazeButtons(*at("/VRMenu"), buttons);
  std::set<int> reached;
  for (const qm::SceneObject* b : buttons) {
    std::vector<int> rows = rowsFor(b->name());
    EXPECT_EQ(rows.size(), 1u) << b->path() << " reaches " << rows.size() << " rows";
    reached.insert(rows.begin(), rows.end());
  }
  ASSERT_EQ(Manager::gazeRows().size(), 41u);
  for (const auto& row : Manager::gazeRows())
    EXPECT_TRUE(reached.count(row.number)) << "row " << row.number << " " << row.name;
  // The pointer the controller listens to is the headset rig's.
  EXPECT_EQ(manager->pointer, at("/CameraVR")->getComponent<EyePointer>());
}

// One row of the dispatch test. before and gazed hold paths below /VRMenu/, as gaze() takes them,
// while shownAfter and hiddenAfter hold full paths from the scene root. name becomes part of the
// Google Test name, so it must be unique and made of letters and digits. An empty log or a null
// check skips that step.
struct GazeCase {
  const char* name;
  Strings before; // gazed first, in order
  const char* gazed;
  Strings shownAfter, hiddenAfter;
  const char* log = "";
  std::function<void(ManagerHeadset&)> check = nullptr;
};
void PrintTo(const GazeCase& c, std::ostream* os) { *os << c.name; }

class GazeDispatch : public ManagerHeadset, public ::testing::WithParamInterface<GazeCase> {};

TEST_P(GazeDispatch, ActsAsItsRowSays) {
  const GazeCase& c = GetParam();
  // Clicks come at least a dwell apart: the panels shown in between run their start steps.
  for (const auto& p : c.before) {
    gaze(p);
    frames(1);
  }
  // No frame follows this click, so what is checked below has to happen inside the click handlers.
  gaze(c.gazed);
  for (const auto& p : c.shownAfter) EXPECT_TRUE(shown(p)) << p;
  for (const auto& p : c.hiddenAfter) EXPECT_FALSE(shown(p)) << p << " is shown";
  if (*c.log) {
    EXPECT_TRUE(log.contains(c.log)) << c.log;
  }
  if (c.check) c.check(*this);
}

// Runs while Google Test registers the tests, when no fixture exists yet. That is why each check
// takes the fixture as an argument, and why nothing in a case may point to this function's locals.
std::vector<GazeCase> gazeCases() {
  // The picture cases store no picture, so they expect the Missing notice and look for the file
  // name in the log. The button name is not always the file name: ImagePlant2 has to lead to
  // Plants2.jpeg and ImageAnimal3 to Animals3.jpeg, and likewise VideoButtonPlants to
  // VideoFlower.mp4.
  std::vector<GazeCase> cases = {
      {"OpenEarth",
       {},
       "MainMenu/OpenEarthButton",
       {"/VRMenu/Earth/Content/Title"},
       {"/VRMenu/MainMenu", "/VRMenu/Earth/Gallery"},
       "",
       [](ManagerHeadset& t) {
         EXPECT_EQ(t.manager->activeMenu, t.at("/VRMenu/Earth"));
         EXPECT_EQ(t.text("/VRMenu/Earth/Content/Title"), "La Tierra");
       }},
      {"OpenWater", {}, "MainMenu/OpenWaterButton", {"/VRMenu/Water"}, {"/VRMenu/MainMenu"}},
      {"OpenAnimal", {}, "MainMenu/OpenAnimalButton", {"/VRMenu/Animal"}, {"/VRMenu/MainMenu"}},
      {"OpenFlower", {}, "MainMenu/OpenFlowerButton", {"/VRMenu/Flower"}, {"/VRMenu/MainMenu"}},
      {"OpenPlanets",
       {},
       "MainMenu/OpenPlanetsButton",
       {"/VRMenu/SolarSystem"},
       {"/VRMenu/MainMenu"},
       "",
       [](ManagerHeadset& t) { EXPECT_TRUE(t.music()); }},
      {"OpenHumanBody",
       {},
       "MainMenu/OpenHumanBodyButton",
       {"/VRMenu/HumanBody"},
       {"/VRMenu/MainMenu"},
       "",
       [](ManagerHeadset& t) { EXPECT_TRUE(t.at("/VRMenu/HumanBody")->getComponent<HumanCanvas>()->Menu360); }},
      {"Gallery",
       {"MainMenu/OpenEarthButton"},
       "Earth/Content/Buttons/ImageButton",
       {"/VRMenu/Earth/Gallery"},
       {"/VRMenu/Earth/Content"},
       "",
       [](ManagerHeadset& t) { EXPECT_TRUE(t.manager->isImg); }},
      {"ImageEarth2",
       {"MainMenu/OpenEarthButton", "Earth/Content/Buttons/ImageButton"},
       "Earth/Gallery/ImageEarth2",
       {"/VRMenu/Image", "/VRMenu/Image/Missing"},
       {},
       "/Earth2.jpeg"},
      {"ImageWater3",
       {"MainMenu/OpenWaterButton", "Water/Content/Buttons/ImageButton"},
       "Water/Gallery/ImageWater3",
       {"/VRMenu/Image", "/VRMenu/Image/Missing"},
       {},
       "/Water3.jpeg"},
      {"ImagePlant2",
       {"MainMenu/OpenFlowerButton", "Flower/Content/Buttons/ImageButton"},
       "Flower/Gallery/ImagePlant2",
       {"/VRMenu/Image", "/VRMenu/Image/Missing"},
       {},
       "/Plants2.jpeg"},
      {"ImageAnimal3",
       {"MainMenu/OpenAnimalButton", "Animal/Content/Buttons/ImageButton"},
       "Animal/Gallery/ImageAnimal3",
       {"/VRMenu/Image", "/VRMenu/Image/Missing"},
       {},
       "/Animals3.jpeg"},
      {"VideoEarth",
       {"MainMenu/OpenEarthButton"},
       "Earth/Content/Buttons/VideoButtonEarth",
       {"/VRMenu/VideoEarth"},
       {"/VRMenu/Earth"},
       "OPEN VIDEO EARTH"},
      {"VideoWater",
       {"MainMenu/OpenWaterButton"},
       "Water/Content/Buttons/VideoButtonWater",
       {"/VRMenu/VideoWater"},
       {"/VRMenu/Water"},
       "",
       [](ManagerHeadset& t) { EXPECT_TRUE(t.manager->vid->File.ends_with("/VideoWater.mp4")); }},
      {"VideoPlants",
       {"MainMenu/OpenFlowerButton"},
       "Flower/Content/Buttons/VideoButtonPlants",
       {"/VRMenu/VideoFlowers"},
       {"/VRMenu/Flower"},
       "",
       [](ManagerHeadset& t) { EXPECT_TRUE(t.manager->vid->File.ends_with("/VideoFlower.mp4")); }},
      {"VideoAnimals",
       {"MainMenu/OpenAnimalButton"},
       "Animal/Content/Buttons/VideoButtonAnimals",
       {"/VRMenu/VideoAnimals"},
       {"/VRMenu/Animal"},
       "",
       [](ManagerHeadset& t) { EXPECT_TRUE(t.manager->vid->File.ends_with("/VideoAnimals.mp4")); }},
      {"BackAtRest", {"MainMenu/OpenEarthButton"}, "Earth/Back", {"/VRMenu/MainMenu"}, {"/VRMenu/Earth"}},
      {"BackClosesTheGalleryFirst",
       {"MainMenu/OpenEarthButton", "Earth/Content/Buttons/ImageButton"},
       "Earth/Back",
       {"/VRMenu/Earth/Content"},
       {"/VRMenu/Earth/Gallery", "/VRMenu/MainMenu"}},
      {"BackToMain",
       {},
       "MainMenu/BackToMainButton",
       {"/PlainMenu/Canvas/MainMenu"},
       {"/VRMenu", "/CameraVR", "/FirstMenu"}},
      {"CloseImageSphere",
       {"MainMenu/OpenEarthButton"},
       "Image/Controls/CloseImageSphere",
       {"/VRMenu/Earth"},
       {"/VRMenu/Image"},
       "",
       [](ManagerHeadset& t) { EXPECT_FALSE(t.manager->isImg); }},
      {"CloseImageVideo",
       {"MainMenu/OpenEarthButton", "Earth/Content/Buttons/VideoButtonEarth"},
       "VideoEarth/Controls/CloseImageVideo",
       {"/VRMenu/Earth"},
       {"/VRMenu/VideoEarth"},
       "",
       [](ManagerHeadset& t) { EXPECT_EQ(t.manager->vid, nullptr); }},
      {"StartPlanets",
       {"MainMenu/OpenPlanetsButton"},
       "SolarSystem/UI/StartButton",
       {"/VRMenu/SolarSystem"},
       {},
       "",
       [](ManagerHeadset& t) {
         EXPECT_TRUE(t.animator("/VRMenu/SolarSystem/Model/Bodies/MarsPivot")->getBool("Orbiting"));
       }},
      {"CloseButtonPlanets",
       {"MainMenu/OpenPlanetsButton", "SolarSystem/UI/Buttons/MarsDescriptionButton"},
       "SolarSystem/UI/CloseButtonPlanets",
       {"/VRMenu/MainMenu"},
       {"/VRMenu/SolarSystem"},
       "",
       [](ManagerHeadset& t) { EXPECT_FALSE(t.music()); }},
      {"BackHidesThePlanetDescription",
       {"MainMenu/OpenPlanetsButton", "SolarSystem/UI/Buttons/MarsDescriptionButton"},
       "SolarSystem/UI/Back",
       {"/VRMenu/SolarSystem/UI/StartButton"},
       {"/VRMenu/SolarSystem/UI/Descriptions/MarsDescription", "/VRMenu/MainMenu"}},
  };
  const char* bodies[] = {"Sun",     "Mercury", "Venus",  "Earth",   "Mars",
                          "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};
  for (const char* b : bodies) {
    std::string d = std::string("/VRMenu/SolarSystem/UI/Descriptions/") + b + "Description";
    cases.push_back({b, {"MainMenu/OpenPlanetsButton"}, "", {d}, {"/VRMenu/SolarSystem/UI/StartButton"}});
    static std::vector<std::string> names; // the cases keep pointers to their gazed paths
    // A short string may keep its characters inside the string object, so growth of the vector
    // would move them and leave earlier c_str() pointers dangling. The reserve covers the ten
    // bodies and must stay at least as large as their number; the organ paths below follow the
    // same rule with six strings and room for eight.
    names.reserve(16);
    names.push_back(std::string("SolarSystem/UI/Buttons/") + b + "DescriptionButton");
    cases.back().gazed = names.back().c_str();
  }
  // arrow serves as both the case name and the button's name. object and state are spelled out
  // since they do not follow from it: LargeArrow belongs to LargeIntestine and plays
  // LargeInteAnimation360.
  struct OrganRow {
    const char* arrow;
    const char* object;
    const char* state;
    const char* nameES;
  };
  const OrganRow organs[] = {{"LiverArrow", "Liver", "LiverAnimation360", "Hígado"},
                             {"StomachArrow", "Stomach", "StomachAnimation360", "Estómago"},
                             {"PancreasArrow", "Pancreas", "PancreasAnimation360", "Páncreas"},
                             {"LargeArrow", "LargeIntestine", "LargeInteAnimation360", "Intestino grueso"},
                             {"SmallArrow", "SmallIntestine", "SmallInteAnimation360", "Intestino delgado"},
                             {"rectumArrow", "Rectum", "RectumAnimation360", "Recto"}};
  for (const OrganRow& o : organs) {
    static std::vector<std::string> names;
    names.reserve(8);
    names.push_back(std::string("HumanBody/Arrows/") + o.arrow);
    // The check captures its row by copy, because organs is gone by the time the tests run; the
    // pointers in the copy lead to string literals, which last.
    cases.push_back({o.arrow,
                     {"MainMenu/OpenHumanBodyButton"},
                     names.back().c_str(),
                     {"/VRMenu/HumanBody"},
                     {},
                     "",
                     [o](ManagerHeadset& t) {
                       const std::string model = "/VRMenu/HumanBody/Model/";
                       EXPECT_TRUE(t.played(model + o.object, o.state));
                       EXPECT_TRUE(t.played(model + "Body", "HideBodyAnimation360"));
                       EXPECT_TRUE(t.played("/VRMenu/HumanBody/Arrows", "HideArrows"));
                       EXPECT_EQ(t.text("/VRMenu/HumanBody/UI/OrganName"), o.nameES);
                       auto* body = t.at("/VRMenu/HumanBody")->getComponent<HumanCanvas>();
                       EXPECT_TRUE(body->shownGallery);
                       EXPECT_EQ(body->ActiveGO, t.at(model + o.object));
                     }});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, GazeDispatch, ::testing::ValuesIn(gazeCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ManagerHeadset, BannerButtonsOpenAndCloseTheirOwnBanner) {
  // The panel is switched on by hand and the banner put into its closed form, so the test needs no
  // picture and starts with OpenButton on.
  at("/VRMenu/Image")->setActive(true);
  const std::string banner = "/VRMenu/Image/Banners/Earth2Banner";
  at(banner)->getComponent<Banner>()->closeBanner();
  gaze("Image/Banners/Earth2Banner/OpenButton");
  EXPECT_TRUE(shown(banner + "/Description"));
  EXPECT_FALSE(shown(banner + "/OpenButton"));
  gaze("Image/Banners/Earth2Banner/CloseButton");
  EXPECT_TRUE(shown(banner + "/OpenButton"));
  EXPECT_FALSE(shown(banner + "/Description"));
}

TEST_F(ManagerHeadset, APictureNameEndingAtItsPrefixOpensNothingAndIsReported) {
  gaze("MainMenu/OpenEarthButton");
  gaze("Earth/Content/Buttons/ImageButton");
  // Leaves the prefix with nothing behind it. The path of the next gaze uses the new name, since
  // objects are found by their current name.
  at("/VRMenu/Earth/Gallery/ImageEarth2")->setName("ImageEarth");
  log.clear();
  gaze("Earth/Gallery/ImageEarth");
  EXPECT_FALSE(shown("/VRMenu/LoadingPopUp"));
  EXPECT_TRUE(log.contains("/VRMenu/Earth/Gallery/ImageEarth names no picture number"));
  EXPECT_FALSE(log.contains(".jpeg"));
}

TEST_F(ManagerHeadset, OrganOpenThenBackTwiceReturnsToRestThenToTheMainMenu) {
  gaze("MainMenu/OpenHumanBodyButton");
  log.clear();
  gaze("HumanBody/Arrows/StomachArrow");
  // The headset clips move the scene: the organ comes forward, the body fades, the arrows go.
  qm::SceneObject* stomach = at("/VRMenu/HumanBody/Model/Stomach");
  auto bodyAlpha = [&] { return at("/VRMenu/HumanBody/Model/Body")->getComponent<qm::Renderer>()->material().color.a; };
  // Copied before any frame has run since the click, so it still is the position the organ has to
  // come back to.
  const glm::vec3 rest = stomach->transform().localPosition();
  frames(120);
  EXPECT_LT(stomach->transform().localPosition().z, rest.z - 1.0f);
  EXPECT_FLOAT_EQ(bodyAlpha(), 0);
  EXPECT_FALSE(shown("/VRMenu/HumanBody/Arrows/StomachArrow"));
  // The first Back closes only the organ: the body panel stays and the return clips play. The
  // second, with no organ open, leaves for the main menu.
  gaze("HumanBody/UI/Back");
  EXPECT_TRUE(shown("/VRMenu/HumanBody"));
  EXPECT_TRUE(played("/VRMenu/HumanBody/Model/Stomach", "StomachIddle360"));
  EXPECT_TRUE(played("/VRMenu/HumanBody/Model/Body", "ShowBody360"));
  frames(60);
  EXPECT_LT(glm::distance(stomach->transform().localPosition(), rest), 1e-4f);
  EXPECT_FLOAT_EQ(bodyAlpha(), 1);
  EXPECT_TRUE(shown("/VRMenu/HumanBody/Arrows/StomachArrow"));
  // Covers every clip since log.clear(), the return clips too: a message with these words would
  // mean an animator was asked for a state it lacks.
  EXPECT_FALSE(log.contains("has no state"));
  gaze("HumanBody/UI/Back");
  EXPECT_FALSE(shown("/VRMenu/HumanBody"));
  EXPECT_TRUE(shown("/VRMenu/MainMenu"));
}

// The rig's waiting indicator fills over the two seconds of the dwell: from the edge of the
// reticle's ring to more than twice that, then holds.
TEST_F(ManagerHeadset, TheWaitingIndicatorFillsOverTheDwell) {
  // The pointer itself hides the indicator while its ray meets no button; here only the clip plays.
  at("/CameraVR")->getComponent<EyePointer>()->setEnabled(false);
  qm::SceneObject* wait = at("/CameraVR/PointerWait");
  wait->setActive(true);
  animator("/CameraVR/PointerWait")->play("clickAnimation");
  auto look = [&] { return wait->transform().localScale().x; };
  // Ring lies inside Pointer, so its size in the rig is the product of both scales; PointerWait
  // lies directly under the rig and its own scale can be compared with that.
  const float ring =
      at("/CameraVR/Pointer")->transform().localScale().x * at("/CameraVR/Pointer/Ring")->transform().localScale().x;
  const float start = look();
  frames(60);
  const float half = look();
  frames(90);
  const float end = look();
  EXPECT_NEAR(start, ring, 1e-4f);
  EXPECT_GT(half, start + 0.03f);
  EXPECT_NEAR(end, 0.18f, 1e-4f);
  EXPECT_GT(end, 2 * ring);
  EXPECT_EQ(wait->getComponent<qm::Renderer>()->material().color.a, 1.0f) << "opaque, so it shows over any panel";
}

TEST_F(ManagerHeadset, AVideoNotStoredSaysWhereToGetItAndLoadsNothing) {
  std::filesystem::remove(paths.dataDir / "VideoWater.mp4");
  gaze("MainMenu/OpenWaterButton");
  gaze("Water/Content/Buttons/VideoButtonWater");
  EXPECT_TRUE(shown("/VRMenu/VideoWater/Missing"));
  EXPECT_FALSE(shown("/VRMenu/VideoWater/Sphere"));
  // rfind with position 0 can match only at the start, so 0 means the text begins with this
  // sentence; what follows it is left open.
  EXPECT_EQ(text("/VRMenu/VideoWater/Missing/Text").rfind("Este vídeo aún no está descargado.", 0), 0u);
  EXPECT_TRUE(plugin->withoutRefresh().empty());
  EXPECT_EQ(manager->vid, nullptr);
  gaze("VideoWater/Controls/CloseImageVideo");
  EXPECT_TRUE(shown("/VRMenu/Water"));
}

TEST_F(ManagerHeadset, ATopicVideoPlaysOnItsSphereAndItsEndResetsTheFourSpheres) {
  // A turn of 40 degrees about y gives a quaternion with w = cos(20°), about 0.94, far enough from
  // 1 for the check at the end to notice a sphere that was not reset.
  for (const char* s : {"VideoEarth", "VideoWater", "VideoAnimals", "VideoFlowers"})
    at(std::string("/VRMenu/") + s + "/Sphere")->transform().setLocalEulerAngles({0, 40, 0});
  gaze("MainMenu/OpenWaterButton");
  gaze("Water/Content/Buttons/VideoButtonWater");
  const std::string file = "file://" + (paths.dataDir / "VideoWater.mp4").string();
  // Play is not among the calls yet: it follows only after the plugin has reported the load for
  // this id.
  EXPECT_EQ(plugin->withoutRefresh(), (Strings{"CreateVideo()", "Load(1, \"" + file + "\")"}));
  // The last argument is the id from Load(1, ...), sent back as text.
  qm::JavaBridge::global().sendMessage("_LibVideo", "_OnLoad", "1");
  frames(1);
  ASSERT_NE(manager->vid, nullptr);
  EXPECT_EQ(manager->videoMatWater->sharedMaterial->mainTexture, manager->vid->VideoTexture);
  EXPECT_EQ(plugin->withoutRefresh().back(), "Play(1)");

  qm::JavaBridge::global().sendMessage("_LibVideo", "_OnEnd", "1");
  frames(1);
  EXPECT_EQ(manager->vid, nullptr);
  // Copied once, so that both iterators below belong to the same vector; only the last two calls
  // and their order are compared.
  Strings calls = plugin->withoutRefresh();
  EXPECT_EQ(Strings(calls.end() - 2, calls.end()), (Strings{"Stop(1)", "Unload(1)"}));
  EXPECT_TRUE(shown("/VRMenu/Water"));
  EXPECT_FALSE(shown("/VRMenu/VideoWater"));
  // The panel is hidden, so shown() would be false in any case; the object's own flag tells
  // whether the notice is really switched off.
  EXPECT_FALSE(activeSelf("/VRMenu/VideoWater/Missing"));
  for (const char* s : {"VideoEarth", "VideoWater", "VideoAnimals", "VideoFlowers"}) {
    glm::quat q = at(std::string("/VRMenu/") + s + "/Sphere")->transform().localRotation();
    // q and -q are the same rotation, so w may be 1 or -1 for a sphere that is back at rest.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f) << s;
  }
  // A second close finds no video and unloads nothing again.
  size_t before = plugin->withoutRefresh().size();
  manager->closeVideo();
  EXPECT_EQ(plugin->withoutRefresh().size(), before);
}

} // namespace
