// One player of the native video plugin, as the application sees it (LibVideo.Video): the
// plugin's player id, the address the caller asked for, the engine texture over the plugin's
// picture once loaded, and the per-video events the plugin's messages are routed to. A failed
// load is retried by reloading under a fresh player id while this object (and the handlers on
// its events) stays the caller's. Owned through shared pointers by LibVideo::Videos and by the
// caller. Main thread only: every call goes straight to the plugin, which answers by messages.
#pragma once

#include "platform/core/event.h"
#include "platform/java/java_object.h"
#include "platform/render/texture.h"

#include <cstdint>
#include <memory>
#include <string>

class LibVideo;

class Video : public std::enable_shared_from_this<Video> {
public:
  using EmptyDelegate = qm::Event<>;
  // Code, Message.
  using ErrorDelegate = qm::Event<int32_t, const std::string&>;

  Video(int32_t Id, std::string File);

  int32_t Id = 0;
  // The address exactly as given to LoadVideo (before "apk://" or Vimeo resolution).
  std::string File;
  // Made when the plugin reports the video loaded; released by Unload().
  std::shared_ptr<qm::Texture> VideoTexture;
  int32_t Width = 0;
  int32_t Height = 0;
  // Reloads left after a failed load.
  int32_t LoadTry = 3;

  EmptyDelegate OnLoad;
  EmptyDelegate OnFailLoad;
  EmptyDelegate OnEnd;
  ErrorDelegate OnError;

  void Play();
  void Pause();
  void Stop();
  bool isPlaying();
  void Setup();
  void Mute(bool Muted);
  float TotalTime();
  float Seek();
  void Seek(float position);
  float Volume();
  void Volume(float volume);
  float Velocity();
  void Velocity(float velocity);

  // Out of LibVideo::Videos, the plugin's player unloaded, VideoTexture released.
  void Unload();
  // Loads File again under a new player id, keeping this object.
  void Reload();
  // Lets the plugin bring its texture up to date (every frame, from LibVideo).
  void UpdateTexture();
  // Width and Height from the plugin.
  void LoadVideoInfo();

  // Called by LibVideo's message handlers.
  void _OnLoad();
  void _OnFailLoad();
  void _OnEnd();
  void _OnPrepare();
  void _OnError(int32_t Code, const std::string& Message);

  // The plugin object, from the Java class's "getInstance" on first use.
  static std::shared_ptr<qm::JavaObject> _InstancePlugin();

private:
  friend class LibVideo;
  int32_t _GetWidth();
  int32_t _GetHeight();
  int32_t _UpdateTexture();
  // Plugin calls pass the player id first.
  qm::JavaValue call(const char* method);
  qm::JavaValue call(const char* method, qm::JavaValue arg);

  // Set by LibVideo::UnloadVideo, so that a retry still pending cannot bring the player back.
  bool unloaded_ = false;
  static std::shared_ptr<qm::JavaObject> plugin_;
};
