// The bridge to the native video player plugin (com.tarnvelde.libvideo.LibVideo): a component
// on the scene object "_LibVideo", made on first use of Instance() and kept for the life of the
// process. LoadVideo turns an address into what the plugin loads (a bare name is a file of the
// package, "apk://" + name; absolute paths and URLs pass unchanged; a Vimeo page is resolved to
// its direct file through the page and the player configuration), creates the Video and hands it
// to the caller's callback at once, so the caller subscribes before any message can arrive. The
// plugin's messages to "_LibVideo" are routed to the Video of their id; failed loads are retried
// three times, 1 s apart; every frame each player's texture is refreshed; playing videos are
// paused with the application and resumed with it.
// Main thread only: calls, plugin messages (delivered between frames), tasks and steps.
#pragma once

#include "media/video.h"

#include "platform/core/component.h"
#include "platform/core/task.h"
#include "platform/scene/type_registry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class LibVideo : public qm::Component {
public:
  using Video = ::Video;
  using VideoMap = std::map<int32_t, std::shared_ptr<Video>>;
  // Receives the new Video within the LoadVideo call (later, for a Vimeo page).
  using LoadCallback = std::function<void(const std::shared_ptr<Video>&)>;

  static constexpr const char* kPluginClass = "com.tarnvelde.libvideo.LibVideo";
  // Settings: the service domain that marks an address as a Vimeo page, and the host name of
  // its player, whose configuration address the page names.
  static constexpr const char* kVimeoDomain = "VimeoDomain";
  static constexpr const char* kVimeoDomainDefault = "vimeo.com";
  static constexpr const char* kVimeoPlayerHost = "VimeoPlayerHost";
  static constexpr const char* kVimeoPlayerHostDefault = "player.vimeo.com";

  // The single bridge; creates "_LibVideo" with the component when there is none.
  static LibVideo& Instance();
  static bool IsInstantiated();

  // Every video created and not unloaded, by player id.
  VideoMap Videos;
  // The videos the pause step paused; present only between pause and resume.
  std::optional<VideoMap> PausedVideos;

  void LoadVideo(const std::string& File, LoadCallback CB);
  void UnloadVideo(const std::shared_ptr<Video>& v);
  // Reloads `v` after a second (the retry of a failed load).
  void ReloadVideo(const std::shared_ptr<Video>& v);

  // The plugin's messages.
  void _OnLoad(std::string Id);
  void _OnFailLoad(std::string Id);
  void _OnEnd(std::string Id);
  void _OnPrepare(std::string Id);
  void _OnError(std::string Data);

  void update() override;
  void onApplicationPause(bool paused) override;

  // The plugin object, from the Java class's "getInstance" on first use; a qm::JavaException
  // when the plugin is missing or cannot be loaded (logged the first time only).
  static std::shared_ptr<qm::JavaObject> _InstancePlugin();

  static void reflect(qm::TypeBuilder<LibVideo>& t);

private:
  void LoadFinalVideo(const std::string& FinalPath, const std::string& File, const LoadCallback& CB);
  qm::Task GetVimeoUrl(std::string Url, std::function<void(const std::string&)> CB,
                       std::function<void(const std::string&)> CE);
  qm::Task reloadAfterDelay(std::shared_ptr<Video> v);
  // The video of a message's decimal id; null (ignored message) when none holds it.
  std::shared_ptr<Video> find(const std::string& Id) const;

  static qm::WeakRef<LibVideo> _Instance;
  static std::shared_ptr<qm::JavaObject> plugin_;
  static std::string pluginFailure_; // why the plugin object cannot be had, once known
};
