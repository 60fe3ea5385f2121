/*
 * Plays clips on a clock that the tests move by hand and checks the reported position, the
 * messages and the picture in the texture. Each test loads a clip, waits for "_OnLoad", then
 * changes `now` and runs frames until the expected picture or message appears. Positions are read
 * straight after a call or a clock change, while pictures and messages are waited for, since they
 * come with later frames.
 */
#include "plugins/video/video_test_fixture.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace {

using VideoPlaybackThreads = VideoPluginTest;
using qm::JavaValue;

TEST_F(VideoPlaybackThreads, PlaysOnTheClockPausesChangesSpeedAndEnds) {
  int32_t id = load(clips.clip.string());
  ASSERT_TRUE(untilMessage("_OnLoad", id));
  call("Play", {JavaValue(id)});
  EXPECT_TRUE(call("IsPlaying", {JavaValue(id)}).asBool());

  // At 1 s the texture holds picture 25 and no later one, however long the decoder runs ahead.
  now += 1.0;
  EXPECT_TRUE(until(id, [&] { return differenceTo(id, clips.frame25) < 3.0; }));
  // until() stops at the first match. These further frames, with the clock still, would bring up a
  // later picture if one were let through.
  settle(id);
  EXPECT_LT(differenceTo(id, clips.frame25), 3.0);
  EXPECT_FLOAT_EQ(number("GetCurrentTime", id), 1.0f);

  call("Pause", {JavaValue(id)});
  EXPECT_FALSE(call("IsPlaying", {JavaValue(id)}).asBool());
  // 5 s is more than the clip has left, so a clock that still ran while paused would reach the end
  // and send "_OnEnd".
  now += 5.0;
  settle(id);
  EXPECT_FLOAT_EQ(number("GetCurrentTime", id), 1.0f);
  EXPECT_EQ(recorder->count("_OnEnd"), 0u);

  call("SetVelocity", {JavaValue(id), JavaValue(2.0f)});
  call("SetVelocity", {JavaValue(id), JavaValue(-1.0f)}); // ignored
  EXPECT_FLOAT_EQ(number("GetVelocity", id), 2.0f);
  call("Play", {JavaValue(id)});
  now += 0.25;
  // 0.25 s of clock at speed 2 moves the position by 0.5 s, from 1.0 to 1.5.
  EXPECT_FLOAT_EQ(number("GetCurrentTime", id), 1.5f);

  // Another second at speed 2 would lead to 3.5 s, past the end of the 2 s clip, so the position
  // stops near 2.
  now += 1.0;
  ASSERT_TRUE(untilMessage("_OnEnd", id));
  settle(id);
  EXPECT_EQ(recorder->count("_OnEnd", std::to_string(id)), 1u);
  EXPECT_FALSE(call("IsPlaying", {JavaValue(id)}).asBool());
  EXPECT_NEAR(number("GetCurrentTime", id), 2.0f, 0.05f);

  // Playing after the end starts over.
  call("Play", {JavaValue(id)});
  EXPECT_TRUE(call("IsPlaying", {JavaValue(id)}).asBool());
  // Exactly 0, because `now` has not moved since Play.
  EXPECT_FLOAT_EQ(number("GetCurrentTime", id), 0.0f);
  EXPECT_TRUE(until(id, [&] { return differenceTo(id, clips.frame0) < 3.0; }));
}

TEST_F(VideoPlaybackThreads, SeekAndStopMoveTheClockAndThePicture) {
  int32_t id = load(clips.clip.string());
  ASSERT_TRUE(untilMessage("_OnLoad", id));

  call("Seek", {JavaValue(id), JavaValue(1.0f)}); // paused: the picture still follows
  EXPECT_FLOAT_EQ(number("GetCurrentTime", id), 1.0f);
  EXPECT_TRUE(until(id, [&] { return differenceTo(id, clips.frame25) < 3.0; }));
  // Makes sure the two reference pictures differ enough for the limit of 3 to tell them apart.
  EXPECT_GT(differenceTo(id, clips.frame0), 3.0);

  call("Play", {JavaValue(id)});
  // The position is about 1.3 s here. Stop takes it back to 0, where Pause would have kept it.
  now += 0.3;
  call("Stop", {JavaValue(id)});
  EXPECT_FALSE(call("IsPlaying", {JavaValue(id)}).asBool());
  EXPECT_FLOAT_EQ(number("GetCurrentTime", id), 0.0f);
  EXPECT_TRUE(until(id, [&] { return differenceTo(id, clips.frame0) < 3.0; }));

  // Past the end clamps to it; playing from there ends at once.
  call("Seek", {JavaValue(id), JavaValue(60.0f)});
  EXPECT_NEAR(number("GetCurrentTime", id), number("GetTotalTime", id), 1e-4);
  call("Play", {JavaValue(id)});
  now += 0.1;
  EXPECT_TRUE(untilMessage("_OnEnd", id));
}

// For a renderer that takes planes, pictures reach the texture as the decoder made them: the same
// 4:2:0 bytes ffmpeg decodes, row by row behind their strides, through the same seeks and to the end.
TEST_F(VideoPlaybackThreads, PlanesReachTheTextureAsTheDecoderMadeThem) {
  // An object rather than two calls, so that the static switch is turned off again even when an
  // ASSERT leaves the test early.
  struct Wanted {
    Wanted() { VideoTextures::setPlanesWanted(true); }
    ~Wanted() { VideoTextures::setPlanesWanted(false); }
  } wanted;
  auto file = clips.dir / "frame25.yuv";
  auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", clips.clip.string(),
                                  "-vf", "select=eq(n\\,25)", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p",
                                  file.string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string reference = qmtest::readFile(file);
  // The 512×256 luma plane has 131072 bytes and the two 256×128 chroma planes 32768 each, 196608
  // together.
  ASSERT_EQ(reference.size(), 512u * 256u * 3u / 2u);
  auto samePicture = [&](int32_t id) {
    auto texture = VideoTextures::find(updateTexture(id));
    // A texture holding planes must have no packed pixels beside them.
    if (!texture || texture->format() != qm::TextureFormat::YUV420P || !texture->pixels().empty()) return false;
    const qm::TexturePlanes& p = texture->planes();
    // offset walks through the reference, whose rows follow each other without gaps, while rows in
    // the texture start stride[i] bytes apart. Plane 0 is luma, planes 1 and 2 are chroma at half
    // the width and height.
    size_t offset = 0;
    for (int i = 0; i < 3; ++i) {
      const int w = i ? 256 : 512, h = i ? 128 : 256;
      for (int y = 0; y < h; ++y, offset += static_cast<size_t>(w))
        if (std::memcmp(p.data[i] + static_cast<ptrdiff_t>(y) * p.stride[i], reference.data() + offset,
                        static_cast<size_t>(w)) != 0)
          return false;
    }
    return !p.bt709 && !p.fullRange; // x264's untagged studio-range stream
  };

  int32_t id = load(clips.clip.string());
  ASSERT_TRUE(untilMessage("_OnLoad", id));
  call("Seek", {JavaValue(id), JavaValue(1.0f)});
  EXPECT_TRUE(until(id, [&] { return samePicture(id); }));
  call("Play", {JavaValue(id)});
  // 1.0 + 1.5 = 2.5 s, past the end of the clip.
  now += 1.5;
  EXPECT_TRUE(untilMessage("_OnEnd", id));
  EXPECT_FALSE(samePicture(id)) << "later pictures replaced picture 25";
}

TEST_F(VideoPlaybackThreads, DamagedPicturesReportErrorsAndPlaybackGoesOn) {
  int32_t id = load(clips.damaged.string());
  ASSERT_TRUE(untilMessage("_OnLoad", id));
  call("Play", {JavaValue(id)});
  now += 3.0;
  ASSERT_TRUE(untilMessage("_OnEnd", id));
  ASSERT_GE(recorder->count("_OnError"), 1u);
  // Other messages lie between the errors in the same list, and their text is a plain id rather
  // than JSON.
  for (auto& m : recorder->messages) {
    if (m.operation != "_OnError") continue;
    auto error = nlohmann::json::parse(m.text);
    EXPECT_TRUE(error.at("Id").is_number_integer() && error.at("Code").is_number_integer()) << m.text;
    EXPECT_EQ(error.at("Id").get<int>(), id);
    EXPECT_EQ(error.at("Code").get<int>(), VideoPlayer::kErrorMalformed) << m.text;
    // rfind with position 0 looks at the start of the text alone, so 0 means that it begins with
    // this prefix.
    EXPECT_EQ(error.at("Message").get<std::string>().rfind("Decoding failed: ", 0), 0u) << m.text;
  }
}

} // namespace
