// The native video player plugin, reached through the Java bridge as
// "com.tarnvelde.libvideo.LibVideo": one VideoPlayer per integer id from "CreateVideo", methods
// named as the bridge calls them (ids first), answers as "_LibVideo" messages. "apk://" names
// resolve below the engine's package content folder. Main thread only (the players' decoder
// threads send messages on their own).
#pragma once

#include "plugins/video/playback_clock.h"
#include "plugins/video/video_player.h"

#include "platform/java/java_object.h"

#include <map>
#include <memory>

class VideoPlugin : public qm::JavaObject {
public:
  static constexpr const char* kClassName = "com.tarnvelde.libvideo.LibVideo";

  explicit VideoPlugin(PlaybackClock::TimeSource time = PlaybackClock::steadySource());
  ~VideoPlugin() override;
  // Ends every player (part of the host's shutdown, before the scene's statics go).
  void close() override;

  size_t playerCount() const { return players_.size(); }

private:
  // Null when no player has the id.
  VideoPlayer* player(int32_t id) const;
  void load(int32_t id, const std::string& address);
  // The player for a call's first argument; null (with a warning) when there is none.
  VideoPlayer* target(const std::string& method, const qm::JavaArgs& args, size_t count);

  PlaybackClock::TimeSource time_;
  std::map<int32_t, std::unique_ptr<VideoPlayer>> players_;
  int32_t lastId_ = 0;
};
