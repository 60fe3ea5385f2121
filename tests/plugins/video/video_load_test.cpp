#include "plugins/video/video_test_fixture.h"

#include <filesystem>

namespace {

using VideoLoadThreads = VideoPluginTest;

TEST_F(VideoLoadThreads, EachLocalAddressKindLoadsOnce) {
  std::filesystem::copy_file(clips.clip, engine->paths.packageDir / "video.mp4");
  for (const std::string& address :
       {"file://" + clips.clip.string(), clips.clip.string(), std::string("apk://video.mp4")}) {
    SCOPED_TRACE(address);
    recorder->messages.clear();
    int32_t id = load(address);
    std::string ids = std::to_string(id);
    ASSERT_TRUE(untilMessage("_OnLoad", id));
    settle(id);
    EXPECT_EQ(recorder->count("_OnLoad", ids), 1u);
    EXPECT_EQ(recorder->count("_OnFailLoad"), 0u);
    EXPECT_EQ(recorder->count("_OnPrepare", ids), 1u);
    EXPECT_EQ(recorder->messages.front().operation, "_OnPrepare"); // before _OnLoad
    EXPECT_EQ(call("GetWidth", {qm::JavaValue(id)}).asInt(), 512);
    EXPECT_EQ(call("GetHeight", {qm::JavaValue(id)}).asInt(), 256);
    EXPECT_NEAR(number("GetTotalTime", id), 2.0f, 0.1f);
    EXPECT_FALSE(call("IsPlaying", {qm::JavaValue(id)}).asBool());
  }
}

TEST_F(VideoLoadThreads, EveryFailureAnswersOnceWithOnFailLoad) {
  // A real clip beside the package folder: the name would reach it if ".." were followed.
  std::filesystem::copy_file(clips.clip, engine->paths.packageDir.parent_path() / "outside.mp4");
  // Lists saved under a video's name that name a playable local file: a file is read as MP4 only.
  const auto playlist = engine->paths.dataDir / "VideoEarth.mp4";
  qmtest::writeFile(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile://" + clips.segment.string() +
                                  "\n#EXT-X-ENDLIST\n");
  const auto concat = engine->paths.dataDir / "VideoWater.mp4";
  qmtest::writeFile(concat, "ffconcat version 1.0\nfile '" + clips.clip.string() + "'\n");
  const std::string failures[] = {
      clips.clip.string() + ".missing", "file://" + clips.garbage.string(),
      "apk://../outside.mp4",           "file://relative.mp4",
      "rtmp://127.0.0.1/live",          "file://" + playlist.string(),
      "file://" + concat.string(),
  };
  for (const std::string& address : failures) {
    SCOPED_TRACE(address);
    recorder->messages.clear();
    int32_t id = load(address);
    ASSERT_TRUE(untilMessage("_OnFailLoad", id));
    settle(id);
    EXPECT_EQ(recorder->count("_OnFailLoad", std::to_string(id)), 1u);
    EXPECT_EQ(recorder->count("_OnLoad"), 0u);
    EXPECT_EQ(updateTexture(id), 0u);
  }
  // "Load" for an id that "CreateVideo" never gave still gets its answer.
  recorder->messages.clear();
  call("Load", {qm::JavaValue(int32_t(99)), qm::JavaValue(clips.clip.string())});
  ASSERT_TRUE(untilMessage("_OnFailLoad", 99));
  EXPECT_TRUE(log.contains("Load for unknown player 99"));
}

TEST_F(VideoLoadThreads, TextureAppearsWithTheFirstPictureAsFfmpegDecodesIt) {
  int32_t idle = create();
  EXPECT_EQ(updateTexture(idle), 0u); // created, not loaded

  int32_t id = load(clips.clip.string());
  ASSERT_TRUE(untilMessage("_OnLoad", id));
  uint32_t name = updateTexture(id);
  ASSERT_NE(name, 0u);
  auto texture = VideoTextures::find(name);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->nativeName, name);
  EXPECT_EQ(texture->width(), 512);
  EXPECT_EQ(texture->height(), 256);
  EXPECT_EQ(texture->format(), qm::TextureFormat::RGB24);
  EXPECT_FALSE(texture->mipmaps);
  EXPECT_LT(differenceTo(id, clips.frame0), 3.0);
  EXPECT_GT(differenceTo(id, std::vector<uint8_t>(clips.frame0.size(), 0)), 40.0); // not a blank picture
  EXPECT_EQ(updateTexture(id), name);                                              // the name stays
}

TEST_F(VideoLoadThreads, LoadAgainUnloadAndShutdownKeepOneAnswerPerLoad) {
  int32_t id = load(clips.clip.string());
  call("Load", {qm::JavaValue(id), qm::JavaValue(clips.clip.string())}); // replaces the first load
  ASSERT_TRUE(until(id, [&] { return recorder->count("_OnLoad") + recorder->count("_OnFailLoad") == 2; }));
  settle(id);
  EXPECT_EQ(recorder->count("_OnLoad") + recorder->count("_OnFailLoad"), 2u);
  EXPECT_EQ(recorder->messages.back().operation, "_OnLoad");

  uint32_t name = updateTexture(id);
  ASSERT_NE(name, 0u);
  call("Play", {qm::JavaValue(id)});
  call("Unload", {qm::JavaValue(id)}); // joins the decoder
  EXPECT_EQ(plugin->playerCount(), 0u);
  EXPECT_FALSE(VideoTextures::find(name));
  EXPECT_EQ(updateTexture(id), 0u);
  EXPECT_FALSE(call("IsPlaying", {qm::JavaValue(id)}).asBool());

  // Unloading a load under way is no failure to report; the plugin going away joins what
  // still decodes and gives back every texture name.
  recorder->messages.clear();
  size_t textures = VideoTextures::count();
  int32_t cut = load(clips.clip.string());
  call("Unload", {qm::JavaValue(cut)});
  int32_t loaded = load(clips.clip.string());
  load(clips.damaged.string());
  ASSERT_TRUE(until(loaded, [&] { return VideoTextures::count() > textures; }));
  plugin.reset();
  EXPECT_EQ(VideoTextures::count(), textures);
  frames(3);
  EXPECT_EQ(recorder->count("_OnFailLoad", std::to_string(cut)), 0u);
}

} // namespace
