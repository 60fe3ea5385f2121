/*
 * Checks a FreloVideo that has no video ready, first built in code by CreateVideo and then built
 * from scene data, covering its starting state, its designer settings and the way it raises
 * events.
 */
#include "framework/frelo_video.h"
#include "framework_fixture.h"
#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

using namespace Frelo;

class FreloVideoTest : public FrameworkTest {};

TEST_F(FreloVideoTest, StartsNotReadyAndRaisesEventsInOrderWithItselfAsSender) {
  FreloVideo& video = FreloVideo::CreateVideo();
  EXPECT_EQ(video.gameObject().name(), "Video");
  EXPECT_EQ(video.State, STATE::NOT_READY);
  EXPECT_EQ(video.ScaleMode, SCALE_MODE::SCALE_HEIGHT);
  video.EmitOnEnd(); // no callbacks: nothing happens
  std::vector<std::pair<int, qm::Component*>> calls;
  video.OnEnd.add([&](qm::Component* sender, const std::any&) { calls.push_back({1, sender}); });
  video.OnEnd.add([&](qm::Component* sender, const std::any&) { calls.push_back({2, sender}); });
  video.EmitOnEnd();
  // Raises a different event, so the count of two below also proves that OnEnd callbacks do not
  // hear it.
  video.EmitOnPlay();
  ASSERT_EQ(calls.size(), 2u);
  // Callbacks run in the order they were added, and the sender is the video seen as a plain
  // component.
  EXPECT_EQ(calls[0], std::make_pair(1, static_cast<qm::Component*>(&video)));
  EXPECT_EQ(calls[1], std::make_pair(2, static_cast<qm::Component*>(&video)));
}

TEST_F(FreloVideoTest, DesignerSettingsComeFromSceneData) {
  auto scene = asset("scenes/video.json", R"({"objects": [{"name": "Player", "components": [
      {"type": "FreloVideo", "Video": "VideoEarth", "PlayOnStart": true, "Loop": true, "ScaleMode": "SCALE_FULLSCREEN_LANDSCAPE_LEFT_WIDTH"}]}]})");
  qm::SceneLoader(*engine).loadScene(scene);
  auto* video = engine->find("/Player")->getComponent<FreloVideo>();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Video, "VideoEarth");
  EXPECT_TRUE(video->PlayOnStart);
  EXPECT_TRUE(video->Loop);
  // Differs from the SCALE_HEIGHT a new video starts with, so the value must have come from the
  // scene.
  EXPECT_EQ(video->ScaleMode, SCALE_MODE::SCALE_FULLSCREEN_LANDSCAPE_LEFT_WIDTH);
  EXPECT_EQ(video->State, STATE::NOT_READY);
  EXPECT_EQ(video->VideoImage, nullptr);
}
