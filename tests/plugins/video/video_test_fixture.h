// Shared by the video plugin tests: clips made once per program with the ffmpeg command, a
// plugin on a hand-driven clock, and a recorder on "_LibVideo" that keeps every message the
// players send, in order.
#pragma once

#include "support/engine_fixture.h"

#include "plugins/video/video_plugin.h"
#include "platform/render/video_textures.h"

#include "platform/java/java_bridge.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct VideoClips {
  static const VideoClips& get();

  qmtest::TempDir dir;
  std::filesystem::path clip;    // 512×256 testsrc2, 25 fps, 2 s, H.264 + AAC sine at 440 Hz
  std::filesystem::path damaged; // clip with 20 KB of noise across its middle
  std::filesystem::path garbage; // noise named .mp4
  std::filesystem::path segment; // clip as MPEG-TS, for playlists
  std::vector<uint8_t> frame0;   // ffmpeg's own RGB24 decode of pictures 0 and 25
  std::vector<uint8_t> frame25;

private:
  VideoClips();
};

class MessageRecorder : public qm::Component {
public:
  struct Message {
    std::string operation, text;
  };
  std::vector<Message> messages;
  // Called on each "_OnPrepare", as the bridge answers it with "Setup".
  std::function<void(const std::string&)> onPrepare;

  void onLoad(const std::string& id) { messages.push_back({"_OnLoad", id}); }
  void onFailLoad(const std::string& id) { messages.push_back({"_OnFailLoad", id}); }
  void onEnd(const std::string& id) { messages.push_back({"_OnEnd", id}); }
  void onError(const std::string& data) { messages.push_back({"_OnError", data}); }
  void onPrepareMessage(const std::string& id);
  size_t count(const std::string& operation, const std::string& text) const;
  size_t count(const std::string& operation) const;
  static void reflect(qm::TypeBuilder<MessageRecorder>& t);
};

class VideoPluginTest : public EngineTest {
protected:
  VideoPluginTest();
  ~VideoPluginTest() override;

  int32_t create();
  int32_t load(const std::string& address); // CreateVideo then Load
  qm::JavaValue call(const std::string& method, qm::JavaArgs args) { return plugin->call(method, args); }
  float number(const std::string& method, int32_t id) { return call(method, {qm::JavaValue(id)}).asFloat(); }
  uint32_t updateTexture(int32_t id) {
    return static_cast<uint32_t>(call("UpdateTexture", {qm::JavaValue(id)}).asInt());
  }
  // Frames (with "UpdateTexture" for `id`) until `done` holds; false at the deadline.
  bool until(int32_t id, const std::function<bool()>& done);
  bool untilMessage(const std::string& operation, int32_t id);
  // Some more frames, for what should not come.
  void settle(int32_t id, int n = 25);
  // Mean absolute difference per channel between the player's texture and a reference picture.
  double differenceTo(int32_t id, const std::vector<uint8_t>& reference);

  const VideoClips& clips = VideoClips::get();
  double now = 100.0; // seconds of the plugin's clock source
  MessageRecorder* recorder = nullptr;
  std::shared_ptr<VideoPlugin> plugin;
};
