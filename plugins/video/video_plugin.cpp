/*
 * Registers the bridge methods as lambdas that check their arguments, look up the player by id and
 * pass the call on. Players belong to players_ and end through Unload, close() or a repeated Load,
 * each of which waits for their threads. Apart from Unload, a call for an unknown id logs a
 * warning and answers with zero, false or nothing; Load also sends "_OnFailLoad".
 */
#include "plugins/video/video_plugin.h"

#include "plugins/video/video_address.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/net/network_config.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

VideoPlugin::VideoPlugin(PlaybackClock::TimeSource time) : qm::JavaObject(kClassName), time_(std::move(time)) {
  // Damaged streams make FFmpeg print a line per packet; the players report what matters.
  static std::once_flag quiet;
  // The level is process-wide, so setting it once serves every plugin object.
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });

  using qm::JavaArgs;
  using qm::JavaValue;
  method("CreateVideo", [this](const JavaArgs& a) {
    expectArgs("CreateVideo", a, 0);
    // Ids start at 1 and are not reused after Unload, so an old id cannot reach a newer player.
    int32_t id = ++lastId_;
    players_[id] = std::make_unique<VideoPlayer>(id, time_);
    return JavaValue(id);
  });
  method("Load", [this](const JavaArgs& a) {
    expectArgs("Load", a, 2);
    load(a[0].asInt(), a[1].asString());
    return JavaValue();
  });
  // Erasing an unknown id does nothing, so a second Unload passes quietly.
  method("Unload", [this](const JavaArgs& a) {
    expectArgs("Unload", a, 1);
    players_.erase(a[0].asInt()); // joins its decoder thread
    return JavaValue();
  });
  // The inner lambda outlives this helper, so it copies the name and the member pointer instead of
  // referring to them.
  auto action = [this](const char* name, void (VideoPlayer::*op)()) {
    method(name, [this, name, op](const JavaArgs& a) {
      if (VideoPlayer* p = target(name, a, 1)) (p->*op)();
      return JavaValue();
    });
  };
  action("Setup", &VideoPlayer::setup);
  action("Play", &VideoPlayer::play);
  action("Pause", &VideoPlayer::pause);
  action("Stop", &VideoPlayer::stop);
  method("IsPlaying", [this](const JavaArgs& a) {
    VideoPlayer* p = target("IsPlaying", a, 1);
    return JavaValue(p && p->isPlaying());
  });
  method("GetWidth", [this](const JavaArgs& a) {
    VideoPlayer* p = target("GetWidth", a, 1);
    return JavaValue(int32_t(p ? p->width() : 0));
  });
  method("GetHeight", [this](const JavaArgs& a) {
    VideoPlayer* p = target("GetHeight", a, 1);
    return JavaValue(int32_t(p ? p->height() : 0));
  });
  // 0 stands for an unknown player as well as for no picture shown yet.
  method("UpdateTexture", [this](const JavaArgs& a) {
    VideoPlayer* p = target("UpdateTexture", a, 1);
    return JavaValue(static_cast<int32_t>(p ? p->updateTexture() : 0));
  });
  auto getter = [this](const char* name, float (VideoPlayer::*get)() const, float none) {
    method(name, [this, name, get, none](const JavaArgs& a) {
      VideoPlayer* p = target(name, a, 1);
      return JavaValue(p ? (p->*get)() : none);
    });
  };
  getter("GetTotalTime", &VideoPlayer::totalTime, 0.0f);
  getter("GetCurrentTime", &VideoPlayer::currentTime, 0.0f);
  getter("GetVolume", &VideoPlayer::volume, 0.0f);
  getter("GetVelocity", &VideoPlayer::velocity, 0.0f);
  auto setter = [this](const char* name, void (VideoPlayer::*set)(float)) {
    method(name, [this, name, set](const JavaArgs& a) {
      if (VideoPlayer* p = target(name, a, 2)) (p->*set)(a[1].asFloat());
      return JavaValue();
    });
  };
  setter("Seek", &VideoPlayer::seek);
  setter("SetVolume", &VideoPlayer::setVolume);
  setter("SetVelocity", &VideoPlayer::setVelocity);
  method("Mute", [this](const JavaArgs& a) {
    if (VideoPlayer* p = target("Mute", a, 2)) p->mute(a[1].asBool());
    return JavaValue();
  });
}

VideoPlugin::~VideoPlugin() = default;

// lastId_ is kept, so players created afterwards still get new ids.
void VideoPlugin::close() {
  // Each player joins its threads and takes its picture out of the texture registry.
  if (!players_.empty()) qm::Log::info("Video: closing " + std::to_string(players_.size()) + " players");
  players_.clear();
}

VideoPlayer* VideoPlugin::player(int32_t id) const {
  auto it = players_.find(id);
  return it == players_.end() ? nullptr : it->second.get();
}

// The argument count is checked first, because args[0] is read right after.
VideoPlayer* VideoPlugin::target(const std::string& method, const qm::JavaArgs& args, size_t count) {
  expectArgs(method, args, count);
  int32_t id = args[0].asInt();
  VideoPlayer* p = player(id);
  if (!p) qm::Log::warning("Video plugin: " + method + " for unknown player " + std::to_string(id));
  return p;
}

void VideoPlugin::load(int32_t id, const std::string& address) {
  auto it = players_.find(id);
  if (it == players_.end()) {
    qm::Log::warning("Video plugin: Load for unknown player " + std::to_string(id));
    qm::JavaBridge::global().sendMessage("_LibVideo", "_OnFailLoad", std::to_string(id));
    return;
  }
  if (it->second->loadCalled()) {
    // Loading again replaces the player; a load it cut short still gets its one answer.
    it->second->cancel();
    // Asked only after cancel() has joined the threads: earlier, the old load could still report
    // between the check and the join, and the caller would get two answers.
    if (!it->second->loadReported())
      qm::JavaBridge::global().sendMessage("_LibVideo", "_OnFailLoad", std::to_string(id));
    // Destroys the old player along with its texture name. Volume, mute, speed and a waiting
    // play() are not carried over.
    it->second = std::make_unique<VideoPlayer>(id, time_);
  }
  std::filesystem::path packageDir = qm::Engine::exists() ? qm::engine().paths.packageDir : std::filesystem::path();
  // A refused address travels on as an error result, and the player itself sends "_OnFailLoad" for
  // it.
  it->second->load(VideoAddress::resolve(address, packageDir), qm::NetworkConfig::caFile());
}
