// The video player bridge against a fake plugin that records every call in order: what reaches
// "Load" for each kind of address, the routing of the plugin's messages to the video of their
// id, the four loads of a video that never loads, the per-frame texture refresh, unloading, and
// the pause step.
#include "media/lib_video_fake_plugin.h"

#include "media/media_components.h"

#include "support/engine_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class LibVideoTest : public EngineTest {
protected:
  LibVideoTest() {
    registerMediaComponents(qm::TypeRegistry::global());
    plugin = FakeVideoPlugin::install();
  }
  ~LibVideoTest() override { qm::JavaBridge::global().clear(); }

  // Loads an address and returns the video the callback received, checking that the callback
  // ran within LoadVideo.
  std::shared_ptr<Video> load(const std::string& file) {
    std::shared_ptr<Video> got;
    LibVideo::Instance().LoadVideo(file, [&](const std::shared_ptr<Video>& v) { got = v; });
    EXPECT_NE(got, nullptr) << file;
    return got;
  }
  void send(const std::string& operation, const std::string& text) {
    qm::JavaBridge::global().sendMessage("_LibVideo", operation, text);
  }

  std::shared_ptr<FakeVideoPlugin> plugin;
};

TEST_F(LibVideoTest, AddressesReachLoadAsThePluginOpensThemAndFileKeepsTheCallersText) {
  EXPECT_FALSE(LibVideo::IsInstantiated());
  struct Case {
    const char* file;
    const char* loaded;
  } cases[] = {
      {"video.mp4", "apk://video.mp4"},
      {"/data/user/0/com.quillmere/files/VideoEarth.mp4", "/data/user/0/com.quillmere/files/VideoEarth.mp4"},
      {"file:///data/files/VideoWater.mp4", "file:///data/files/VideoWater.mp4"},
      {"https://cdn.example/quillmere360/VideoAnimals.mp4", "https://cdn.example/quillmere360/VideoAnimals.mp4"},
      // Only an absolute address is looked at for the Vimeo domain; a bare name is a package file.
      {"vimeo.com/76979871", "apk://vimeo.com/76979871"},
  };
  int32_t id = 1;
  for (const auto& c : cases) {
    plugin->calls.clear();
    auto v = load(c.file);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(plugin->calls, (Strings{"CreateVideo()", "Load(" + std::to_string(id) + ", \"" + c.loaded + "\")"}))
        << c.file;
    EXPECT_EQ(v->File, c.file);
    EXPECT_EQ(v->Id, id);
    EXPECT_EQ(v->LoadTry, 3);
    EXPECT_EQ(v->Width, 0);
    EXPECT_EQ(v->VideoTexture, nullptr);
    EXPECT_EQ(LibVideo::Instance().Videos.at(id), v);
    ++id;
  }
  // One bridge, on its own named object.
  EXPECT_TRUE(LibVideo::IsInstantiated());
  EXPECT_EQ(engine->findByName("_LibVideo"), &LibVideo::Instance().gameObject());
  EXPECT_EQ(engine->root().children().size(), 1u);
}

TEST_F(LibVideoTest, LoadMessageWrapsThePluginTextureAndRaisesOnLoad) {
  auto v = load("file:///data/files/VideoEarth.mp4");
  int loads = 0;
  v->OnLoad.add([&] {
    ++loads;
    ASSERT_NE(v->VideoTexture, nullptr); // already there for the handler
  });
  plugin->calls.clear();
  send("_OnLoad", "1");
  EXPECT_EQ(loads, 0); // messages wait for the next frame
  frames(1);

  EXPECT_TRUE(log.contains("Onload 1"));
  EXPECT_EQ(loads, 1);
  // Size twice (handler, then the video itself), the texture name, then this frame's refresh.
  EXPECT_EQ(plugin->calls, (Strings{"GetWidth(1)", "GetHeight(1)", "GetWidth(1)", "GetHeight(1)", "UpdateTexture(1)",
                                    "UpdateTexture(1)"}));
  EXPECT_EQ(v->Width, 4096);
  EXPECT_EQ(v->Height, 2048);
  ASSERT_NE(v->VideoTexture, nullptr);
  // Over the plugin's picture: no pixels of its own, which is how renderers tell it apart.
  EXPECT_TRUE(v->VideoTexture->pixels().empty());
  EXPECT_EQ(v->VideoTexture->format(), qm::TextureFormat::RGB24);
  EXPECT_FALSE(v->VideoTexture->mipmaps);
  EXPECT_EQ(v->VideoTexture->nativeName, 77u);
}

TEST_F(LibVideoTest, MessagesReachOnlyTheVideoOfTheirId) {
  auto v = load("video.mp4");
  auto other = load("other.mp4");
  Strings events;
  for (auto* video : {v.get(), other.get()}) {
    std::string tag = std::to_string(video->Id);
    video->OnLoad.add([&events, tag] { events.push_back("load " + tag); });
    video->OnEnd.add([&events, tag] { events.push_back("end " + tag); });
    video->OnFailLoad.add([&events, tag] { events.push_back("fail " + tag); });
    video->OnError.add([&events, tag](int32_t, const std::string&) { events.push_back("error " + tag); });
  }
  struct Case {
    const char* operation;
    const char* text;
    const char* logLine;
    Strings calls; // besides the per-frame refresh
    Strings raised;
  } cases[] = {
      {"_OnEnd", "2", "OnEnd 2", {}, {"end 2"}},
      {"_OnPrepare", "1", "OnPrepare 1", {"Setup(1)"}, {}},
      // Ids no video holds, and texts that are no 32-bit decimal: the log line only.
      {"_OnEnd", "9", "OnEnd 9", {}, {}},
      {"_OnLoad", "1x", "Onload 1x", {}, {}},
      {"_OnFailLoad", "4294967297", "OnFailload 4294967297", {}, {}},
      {"_OnPrepare", "", "OnPrepare ", {}, {}},
  };
  for (const auto& c : cases) {
    plugin->calls.clear();
    events.clear();
    log.clear();
    send(c.operation, c.text);
    frames(1);
    EXPECT_TRUE(log.contains(c.logLine)) << c.operation << " " << c.text;
    EXPECT_EQ(plugin->withoutRefresh(), c.calls) << c.operation << " " << c.text;
    EXPECT_EQ(events, c.raised) << c.operation << " " << c.text;
  }
}

TEST_F(LibVideoTest, ErrorReportsReachTheKnownVideoAndBadPayloadsAreIgnored) {
  plugin->nextId = 3;
  auto v = load("video.mp4");
  std::vector<std::pair<int32_t, std::string>> errors;
  v->OnError.add([&](int32_t code, const std::string& message) { errors.emplace_back(code, message); });
  struct Case {
    const char* data;
    bool raised;
  } cases[] = {
      {R"({"Id": 3, "Code": 100, "Message": "MEDIA_ERROR_SERVER_DIED"})", true},
      {R"({"Id": 4, "Code": 100, "Message": "MEDIA_ERROR_SERVER_DIED"})", false}, // no such video
      {R"({"Id": 3, "Code": 100})", false},
      {R"({"Id": 3.0, "Code": 100, "Message": "m"})", false}, // a double, not an integer id
      {R"({"Id": "3", "Code": 100, "Message": "m"})", false},
      {R"({"Id": 3, "Code": 4294967296, "Message": "m"})", false},
      {R"([3, 100, "m"])", false},
      {"not json", false},
  };
  for (const auto& c : cases) {
    errors.clear();
    log.clear();
    send("_OnError", c.data);
    frames(1);
    EXPECT_TRUE(log.contains(std::string("OnError ") + c.data)) << c.data;
    EXPECT_EQ(log.contains("Error code:"), c.raised) << c.data;
    EXPECT_EQ(errors.size(), c.raised ? 1u : 0u) << c.data;
  }
  // The first case once more, for the exact line and values.
  errors.clear();
  send("_OnError", cases[0].data);
  frames(1);
  EXPECT_TRUE(log.contains("Error code:100"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], (std::pair<int32_t, std::string>{100, "MEDIA_ERROR_SERVER_DIED"}));
  EXPECT_EQ(plugin->count("Load"), 1u); // an error report is no reason to reload
}

TEST_F(LibVideoTest, AVideoThatNeverLoadsIsLoadedFourTimesASecondApartThenFailsOnce) {
  auto v = load("file:///data/files/VideoFlower.mp4");
  int fails = 0, loads = 0;
  v->OnFailLoad.add([&] { ++fails; });
  v->OnLoad.add([&] { ++loads; });

  for (int report = 1; report <= 4; ++report) {
    const int32_t failedId = v->Id;
    send("_OnFailLoad", std::to_string(failedId));
    frames(1, 0.25f); // delivered; the reload waits a second from here
    EXPECT_TRUE(log.contains("OnFailload " + std::to_string(failedId)));
    EXPECT_EQ(v->LoadTry, std::max(0, 3 - report));
    if (report == 4) break;
    frames(3, 0.25f);
    EXPECT_EQ(plugin->count("CreateVideo"), static_cast<size_t>(report)) << "reloaded before a second";
    frames(1, 0.25f);
    ASSERT_EQ(plugin->count("CreateVideo"), static_cast<size_t>(report + 1));
    // The caller's object stands for the new player; the old id is gone.
    EXPECT_EQ(v->Id, failedId + 1);
    EXPECT_EQ(LibVideo::Instance().Videos.count(failedId), 0u);
    EXPECT_EQ(LibVideo::Instance().Videos.at(v->Id), v);
    EXPECT_EQ(LibVideo::Instance().Videos.size(), 1u);
  }
  EXPECT_EQ(fails, 1);
  frames(40, 0.25f); // nothing more happens by itself
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(plugin->withoutRefresh(), (Strings{"CreateVideo()", "Load(1, \"file:///data/files/VideoFlower.mp4\")",
                                               "CreateVideo()", "Load(2, \"file:///data/files/VideoFlower.mp4\")",
                                               "CreateVideo()", "Load(3, \"file:///data/files/VideoFlower.mp4\")",
                                               "CreateVideo()", "Load(4, \"file:///data/files/VideoFlower.mp4\")"}));
  // It stays under its last id until its owner unloads it, with its handlers.
  EXPECT_EQ(LibVideo::Instance().Videos.at(4), v);
  send("_OnLoad", "4");
  frames(1);
  EXPECT_EQ(loads, 1);
}

TEST_F(LibVideoTest, UnloadingDuringTheRetryWaitStartsNoNewPlayer) {
  auto v = load("file:///data/files/VideoEarth.mp4");
  send("_OnFailLoad", "1");
  frames(1, 0.25f);
  v->Unload(); // the owner closes the video while the reload waits
  frames(12, 0.25f);
  EXPECT_EQ(plugin->withoutRefresh(),
            (Strings{"CreateVideo()", "Load(1, \"file:///data/files/VideoEarth.mp4\")", "Unload(1)"}));
  EXPECT_TRUE(LibVideo::Instance().Videos.empty());
}

TEST_F(LibVideoTest, EveryFrameRefreshesEachTextureAndUnloadReleasesTheVideo) {
  auto earth = load("file:///data/files/VideoEarth.mp4");
  auto water = load("file:///data/files/VideoWater.mp4");
  send("_OnLoad", "1");
  frames(1);
  auto shown = earth->VideoTexture; // as a sphere's material holds it
  ASSERT_NE(shown, nullptr);
  plugin->calls.clear();
  frames(2);
  EXPECT_EQ(plugin->calls, (Strings{"UpdateTexture(1)", "UpdateTexture(2)", "UpdateTexture(1)", "UpdateTexture(2)"}));

  plugin->calls.clear();
  earth->Stop();
  earth->Unload();
  EXPECT_EQ(plugin->calls, (Strings{"Stop(1)", "Unload(1)"}));
  EXPECT_EQ(LibVideo::Instance().Videos.count(1), 0u);
  EXPECT_EQ(earth->VideoTexture, nullptr);
  EXPECT_EQ(shown->nativeName, 0u); // no longer over the plugin's released picture
  plugin->calls.clear();
  frames(1);
  EXPECT_EQ(plugin->calls, (Strings{"UpdateTexture(2)"}));
  // A late message for the unloaded player finds no video.
  int ends = 0;
  earth->OnEnd.add([&] { ++ends; });
  send("_OnEnd", "1");
  frames(1);
  EXPECT_EQ(ends, 0);
}

TEST_F(LibVideoTest, PauseStepPausesOnlyPlayingVideosAndResumesOnlyThose) {
  auto playing = load("file:///data/files/VideoEarth.mp4");
  auto stopped = load("file:///data/files/VideoWater.mp4");
  plugin->playing = {1};
  plugin->calls.clear();

  engine->setPaused(true);
  EXPECT_EQ(plugin->calls, (Strings{"IsPlaying(1)", "Pause(1)", "IsPlaying(2)"}));
  ASSERT_TRUE(LibVideo::Instance().PausedVideos.has_value());
  EXPECT_EQ(LibVideo::Instance().PausedVideos->size(), 1u);
  EXPECT_EQ(LibVideo::Instance().PausedVideos->at(1), playing);

  plugin->calls.clear();
  engine->setPaused(false);
  EXPECT_EQ(plugin->calls, (Strings{"Play(1)"}));
  EXPECT_FALSE(LibVideo::Instance().PausedVideos.has_value());
}

TEST_F(LibVideoTest, PlayerCallsPassTheIdFirst) {
  auto v = load("video.mp4");
  plugin->calls.clear();
  v->Play();
  v->Pause();
  v->Mute(true);
  v->Seek(12.5f);
  v->Volume(0.5f);
  v->Velocity(2.0f);
  EXPECT_FLOAT_EQ(v->TotalTime(), 1.5f);
  EXPECT_FLOAT_EQ(v->Seek(), 1.5f);
  EXPECT_FLOAT_EQ(v->Volume(), 1.5f);
  EXPECT_FLOAT_EQ(v->Velocity(), 1.5f);
  EXPECT_FALSE(v->isPlaying());
  EXPECT_EQ(plugin->calls, (Strings{"Play(1)", "Pause(1)", "Mute(1, true)", "Seek(1, 12.500000)",
                                    "SetVolume(1, 0.500000)", "SetVelocity(1, 2.000000)", "GetTotalTime(1)",
                                    "GetCurrentTime(1)", "GetVolume(1)", "GetVelocity(1)", "IsPlaying(1)"}));
}

} // namespace
