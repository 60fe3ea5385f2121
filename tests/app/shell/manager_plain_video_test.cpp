// The touch-mode controller playing stored topic videos over the default scene, against the fake
// video plugin (calls recorded in order): a stored video opens at once without a request, plays
// on its sphere's shared material once its picture is ready, and its end, the close button or
// the back key stop and unload it; a video still held when another opens is released first.
#include "media/lib_video_fake_plugin.h"
#include "tests/app/shell/manager_test_scene.h"

#include "app/shell/banner.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"

#include <functional>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class ManagerPlainVideo : public MainSceneTest {
protected:
  void SetUp() override {
    plugin = FakeVideoPlugin::install();
    load();
    manager->Open360();
  }
  ~ManagerPlainVideo() override { qm::JavaBridge::global().clear(); }

  std::string stored(const std::string& mediaName) { return (paths.dataDir / (mediaName + ".mp4")).string(); }
  void store(const std::string& mediaName) { qmtest::writeFile(stored(mediaName), "a whole video"); }
  void send(const std::string& operation, int id) {
    qm::JavaBridge::global().sendMessage("_LibVideo", operation, std::to_string(id));
  }
  Banner* banner(const std::string& path) { return at(path)->getComponent<Banner>(); }

  // Stores and opens the Earth video from its topic menu, and lets the plugin report it loaded.
  void playEarth() {
    store("VideoEarth");
    plain->openEarth();
    plain->openVideoEarth();
    send("_OnLoad", 1);
    frames(1);
    ASSERT_NE(plain->vid, nullptr);
  }

  std::shared_ptr<FakeVideoPlugin> plugin;
  static constexpr const char* kEarthBanner = "/PlainMenu/VideoEarth/Banners/EarthVideoBanner1";
};

struct TopicCase {
  const char* name;
  void (managerPlain::*openTopic)();
  void (managerPlain::*openVideo)();
  const char* mediaName;
  const char* panel;
  qm::Renderer* managerPlain::*sphere;
};

class StoredTopicVideo : public ManagerPlainVideo, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(StoredTopicVideo, OpensAtOnceAndPlaysOnItsSpheresSharedMaterial) {
  const TopicCase& c = GetParam();
  store(c.mediaName);
  // std::invoke, not (member->*op)(): GCC 12's vptr check leaves the object unset on non-virtual calls.
  std::invoke(c.openTopic, plain);
  const std::string panel = std::string("/PlainMenu/") + c.panel;
  // Every banner of the panel starts in its closed form.
  std::vector<Banner*> banners;
  for (auto& o : at(panel + "/Banners")->children())
    if (auto* b = o->getComponent<Banner>()) {
      b->hideBanner();
      banners.push_back(b);
    }
  ASSERT_FALSE(banners.empty());

  std::invoke(c.openVideo, plain);
  EXPECT_EQ(plain->Req, nullptr);
  EXPECT_FALSE(plain->isDownloading);
  EXPECT_TRUE(shown(panel));
  for (Banner* b : banners) EXPECT_FALSE(b->hidingBanner) << b->gameObject().path();
  EXPECT_EQ(plugin->withoutRefresh(), (Strings{"CreateVideo()", "Load(1, \"file://" + stored(c.mediaName) + "\")"}));
  ASSERT_NE(plain->vid, nullptr);
  EXPECT_EQ(plain->vid->File, "file://" + stored(c.mediaName));

  frames(1);
  EXPECT_FALSE(shown("/PlainMenu/PopUps/DownloadPopUp"));
  EXPECT_EQ(plugin->count("Play"), 0u); // not before its picture is ready

  send("_OnLoad", 1);
  frames(1);
  qm::Renderer* sphere = plain->*c.sphere;
  ASSERT_NE(plain->vid->VideoTexture, nullptr);
  EXPECT_EQ(sphere->sharedMaterial->mainTexture, plain->vid->VideoTexture);
  EXPECT_FALSE(sphere->hasOwnMaterial());
  EXPECT_EQ(plugin->withoutRefresh().back(), "Play(1)");
}

INSTANTIATE_TEST_SUITE_P(
    Topics, StoredTopicVideo,
    ::testing::Values(TopicCase{"Earth", &managerPlain::openEarth, &managerPlain::openVideoEarth, "VideoEarth",
                                "VideoEarth", &managerPlain::videoMatEarth},
                      TopicCase{"Water", &managerPlain::openWater, &managerPlain::openVideoWater, "VideoWater",
                                "VideoWater", &managerPlain::videoMatWater},
                      TopicCase{"Plants", &managerPlain::openPlants, &managerPlain::openVideoFlowers, "VideoFlower",
                                "VideoFlowers", &managerPlain::videoMatFlower},
                      TopicCase{"Animals", &managerPlain::openAnimals, &managerPlain::openVideoAnimals, "VideoAnimals",
                                "VideoAnimals", &managerPlain::videoMatAnimal}),
    [](const auto& row) { return std::string(row.param.name); });

struct EndingCase {
  const char* name;
  bool closeButton; // otherwise the plugin reports the end
};

class VideoEnding : public ManagerPlainVideo, public ::testing::WithParamInterface<EndingCase> {
protected:
  void end() {
    if (!GetParam().closeButton) {
      send("_OnEnd", 1);
      frames(1);
      return;
    }
    auto* button = at("/PlainMenu/VideoEarth/Controls/CloseButton")->getComponent<qm::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->press());
  }
};

TEST_P(VideoEnding, StopsUnloadsRewindsBannersFixesSphereScalesAndReturnsToTheTopic) {
  playEarth();
  banner(kEarthBanner)->time = 12;
  // A sphere turned inside out by a negative scale on y and z gets them back positive; x stays.
  auto& water = plain->videoMatWater->gameObject().transform();
  water.setLocalScale({-50, -50, -50});
  const int unloads = engine->application.unloadRequests();
  std::weak_ptr<Video> video = plain->vid;

  end();
  EXPECT_EQ(plain->vid, nullptr);
  EXPECT_TRUE(video.expired() || video.lock()->VideoTexture == nullptr);
  Strings calls = plugin->withoutRefresh();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ((Strings{calls.end() - 2, calls.end()}), (Strings{"Stop(1)", "Unload(1)"}));
  EXPECT_EQ(banner(kEarthBanner)->time, 0);
  EXPECT_EQ(water.localScale(), glm::vec3(-50, 50, 50));
  EXPECT_EQ(plain->videoMatEarth->gameObject().transform().localScale(), glm::vec3(-50, 50, 50));
  EXPECT_TRUE(shown("/PlainMenu/MenuEarth"));
  EXPECT_FALSE(activeSelf("/PlainMenu/VideoEarth"));
  EXPECT_GT(engine->application.unloadRequests(), unloads);

  // Nothing is held any more: closing again or a late load report touches no player.
  plugin->calls.clear();
  plain->closeVideo();
  plain->HandleOnLoadEarth();
  frames(1);
  EXPECT_TRUE(plugin->withoutRefresh().empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, VideoEnding,
                         ::testing::Values(EndingCase{"EndOfTheVideo", false}, EndingCase{"CloseButton", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ManagerPlainVideo, BackKeyStopsAndUnloadsAndGoesToTheMainMenuLeavingBannersAndSpheres) {
  playEarth();
  banner(kEarthBanner)->time = 12;
  plain->videoMatEarth->gameObject().transform().setLocalScale({-50, -50, 50});
  engine->input.queueKeyDown(qm::Key::Back);
  frames(1);
  EXPECT_EQ(plain->vid, nullptr);
  Strings calls = plugin->withoutRefresh();
  EXPECT_EQ((Strings{calls.end() - 2, calls.end()}), (Strings{"Stop(1)", "Unload(1)"}));
  EXPECT_TRUE(shown("/PlainMenu/Canvas/MainMenu"));
  EXPECT_FALSE(activeSelf("/PlainMenu/VideoEarth"));
  EXPECT_GE(banner(kEarthBanner)->time, 12); // not rewound
  EXPECT_EQ(plain->videoMatEarth->gameObject().transform().localScale(), glm::vec3(-50, -50, 50));

  // A second back key only returns to the main menu.
  plugin->calls.clear();
  engine->input.queueKeyDown(qm::Key::Back);
  frames(1);
  EXPECT_TRUE(plugin->withoutRefresh().empty());
  EXPECT_TRUE(shown("/PlainMenu/Canvas/MainMenu"));
}

TEST_F(ManagerPlainVideo, AVideoClosedBeforeItsPictureWasReadyIsNeverPlayed) {
  store("VideoWater");
  plain->openWater();
  plain->openVideoWater();
  plain->closeVideo();
  send("_OnLoad", 1); // the player is gone: the bridge ignores it
  frames(1);
  EXPECT_EQ(plugin->count("Play"), 0u);
  EXPECT_EQ(plugin->withoutRefresh(),
            (Strings{"CreateVideo()", "Load(1, \"file://" + stored("VideoWater") + "\")", "Stop(1)", "Unload(1)"}));
  EXPECT_TRUE(shown("/PlainMenu/MenuWater"));
}

// A download finishing opens its video whatever is shown; a video playing then must not go on
// playing unseen, holding its player.
TEST_F(ManagerPlainVideo, OpeningAVideoWhileAnotherIsHeldReleasesTheFirst) {
  playEarth();
  store("VideoAnimals");
  plugin->calls.clear();
  plain->showVideoAnimals();
  EXPECT_EQ(plugin->withoutRefresh(),
            (Strings{"Stop(1)", "Unload(1)", "CreateVideo()", "Load(2, \"file://" + stored("VideoAnimals") + "\")"}));
  EXPECT_EQ(plain->vid->Id, 2);
  EXPECT_TRUE(shown("/PlainMenu/VideoAnimals"));
  EXPECT_FALSE(activeSelf("/PlainMenu/VideoEarth"));
  // The first video's end, if the plugin still sent it, no longer closes the second.
  send("_OnEnd", 1);
  frames(1);
  EXPECT_TRUE(shown("/PlainMenu/VideoAnimals"));
  EXPECT_NE(plain->vid, nullptr);
}

} // namespace
