#include "media/video.h"

#include "media/lib_video.h"

#include "platform/core/log.h"
#include "platform/java/java_bridge.h"

std::shared_ptr<qm::JavaObject> Video::plugin_;

Video::Video(int32_t id, std::string file) : Id(id), File(std::move(file)), LoadTry(3) {}

std::shared_ptr<qm::JavaObject> Video::_InstancePlugin() {
  if (!plugin_) plugin_ = qm::JavaBridge::global().callStatic(LibVideo::kPluginClass, "getInstance").asObject();
  return plugin_;
}

qm::JavaValue Video::call(const char* method) { return _InstancePlugin()->call(method, {qm::JavaValue(Id)}); }

qm::JavaValue Video::call(const char* method, qm::JavaValue arg) {
  return _InstancePlugin()->call(method, {qm::JavaValue(Id), std::move(arg)});
}

void Video::Play() { call("Play"); }
void Video::Pause() { call("Pause"); }
void Video::Stop() { call("Stop"); }
bool Video::isPlaying() { return call("IsPlaying").asBool(); }
void Video::Setup() { call("Setup"); }
void Video::Mute(bool Muted) { call("Mute", qm::JavaValue(Muted)); }
float Video::TotalTime() { return call("GetTotalTime").asFloat(); }
float Video::Seek() { return call("GetCurrentTime").asFloat(); }
void Video::Seek(float position) { call("Seek", qm::JavaValue(position)); }
float Video::Volume() { return call("GetVolume").asFloat(); }
void Video::Volume(float volume) { call("SetVolume", qm::JavaValue(volume)); }
float Video::Velocity() { return call("GetVelocity").asFloat(); }
void Video::Velocity(float velocity) { call("SetVelocity", qm::JavaValue(velocity)); }

int32_t Video::_GetWidth() { return call("GetWidth").asInt(); }
int32_t Video::_GetHeight() { return call("GetHeight").asInt(); }
int32_t Video::_UpdateTexture() { return call("UpdateTexture").asInt(); }

void Video::UpdateTexture() { _UpdateTexture(); }

void Video::LoadVideoInfo() {
  Width = _GetWidth();
  Height = _GetHeight();
}

void Video::Unload() {
  LibVideo::Instance().UnloadVideo(shared_from_this());
  if (VideoTexture) {
    // Whoever still shows it (a sphere's material) must not draw the plugin's released picture.
    VideoTexture->nativeName = 0;
    VideoTexture.reset();
  }
}

void Video::Reload() {
  // A retry that comes due after the owner unloaded the video must not start a new player.
  if (unloaded_) return;
  LibVideo& lib = LibVideo::Instance();
  lib.Videos.erase(Id);
  auto self = shared_from_this();
  lib.LoadVideo(File, [self](const std::shared_ptr<Video>& fresh) {
    LibVideo& bridge = LibVideo::Instance();
    if (self->unloaded_) { // unloaded while a Vimeo page was being resolved
      bridge.UnloadVideo(fresh);
      return;
    }
    self->Id = fresh->Id; // this object, not the fresh one, stands for the new player
    bridge.Videos[self->Id] = self;
  });
}

void Video::_OnLoad() {
  LoadVideoInfo();
  const int32_t handle = _UpdateTexture();
  // An external texture: no pixels of its own, so renderers draw the plugin's picture behind
  // the native name. The platform's Texture carries a size only with pixels; the size is in
  // Width and Height.
  auto texture = std::make_shared<qm::Texture>(0, 0, qm::TextureFormat::RGB24);
  texture->mipmaps = false;
  texture->filterMode = qm::FilterMode::Bilinear;
  texture->nativeName = static_cast<uint32_t>(handle);
  VideoTexture = std::move(texture);
  OnLoad();
}

void Video::_OnFailLoad() {
  if (LoadTry > 0) {
    --LoadTry;
    LibVideo::Instance().ReloadVideo(shared_from_this());
  } else {
    OnFailLoad();
  }
}

void Video::_OnEnd() { OnEnd(); }

void Video::_OnPrepare() { Setup(); }

void Video::_OnError(int32_t Code, const std::string& Message) {
  qm::Log::info("Error code:" + std::to_string(Code));
  OnError(Code, Message);
}
