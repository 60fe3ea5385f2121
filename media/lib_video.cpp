/*
 * Connects the engine to the Java video plugin, which knows each video by an integer id. LoadVideo
 * settles which address to play, if need be through a web lookup that ends in a later frame, and
 * LoadFinalVideo creates the video, starts its loading and registers it in Videos. Events then
 * arrive as text carrying the id, and the handlers pass them to the registered video; an id no
 * longer registered is ignored. Registered videos also get a texture update each frame and are
 * paused and resumed with the application.
 */
#include "media/lib_video.h"

#include "media/video_error_message.h"
#include "media/vimeo_page.h"

#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/java/java_exception.h"
#include "platform/net/web_fetch.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <vector>

qm::WeakRef<LibVideo> LibVideo::_Instance;
std::shared_ptr<qm::JavaObject> LibVideo::plugin_;
// Empty until obtaining the plugin fails; from then on it is the message of each further
// exception.
std::string LibVideo::pluginFailure_;

// Looks for the live component, then for one on an existing "_LibVideo" object, and only then
// creates one. The kept reference is weak, so once the component is gone the next call starts
// over.
LibVideo& LibVideo::Instance() {
  if (LibVideo* lib = _Instance.get()) return *lib;
  // No bridge yet in this engine's life: the plugin object is obtained afresh as well.
  plugin_.reset();
  // Forgetting the old failure lets the new component try the plugin again.
  pluginFailure_.clear();
  Video::plugin_.reset();
  qm::Engine& engine = qm::engine();
  qm::SceneObject* object = engine.root().child("_LibVideo");
  if (!object) object = &engine.createObject("_LibVideo");
  LibVideo* lib = object->getComponent<LibVideo>();
  if (!lib) lib = &object->addComponent<LibVideo>();
  _Instance = qm::WeakRef<LibVideo>(lib);
  return *lib;
}

bool LibVideo::IsInstantiated() { return _Instance.get() != nullptr; }

std::shared_ptr<qm::JavaObject> LibVideo::_InstancePlugin() {
  if (plugin_) return plugin_;
  // A plugin that is missing or cannot be loaded stays so for the process: said once, then every
  // later call fails with the same reason without asking the bridge or the log again.
  if (!pluginFailure_.empty()) throw qm::JavaException(pluginFailure_);
  try {
    plugin_ = qm::JavaBridge::global().callStatic(kPluginClass, "getInstance").asObject();
  } catch (const qm::JavaException& e) {
    pluginFailure_ = e.what();
    qm::Log::error(std::string("No video player: ") + e.what());
    throw;
  }
  return plugin_;
}

void LibVideo::LoadVideo(const std::string& File, LoadCallback CB) {
  if (!File.starts_with("/") && File.find("://") == std::string::npos) {
    LoadFinalVideo("apk://" + File, File, CB); // a file of the application package
    return;
  }
  const std::string domain = engine().settings.getString(kVimeoDomain, kVimeoDomainDefault);
  // An empty domain would match every address.
  if (!domain.empty() && File.find(domain) != std::string::npos) {
    startTask(GetVimeoUrl(
        File, [this, File, CB](const std::string& url) { LoadFinalVideo(url, File, CB); },
        [this, File, CB](const std::string& error) {
          qm::Log::error("Cannot load video " + error);
          // A failed lookup is not final: the plugin is given the original address instead.
          LoadFinalVideo(File, File, CB);
        }));
    return;
  }
  LoadFinalVideo(File, File, CB);
}

// FinalPath is what the plugin opens, while the Video keeps File, the name the caller asked for.
// Without a plugin this throws before anything is created.
void LibVideo::LoadFinalVideo(const std::string& FinalPath, const std::string& File, const LoadCallback& CB) {
  auto plugin = _InstancePlugin();
  const int32_t id = plugin->call("CreateVideo", {}).asInt();
  auto v = std::make_shared<Video>(id, File);
  plugin->call("Load", {qm::JavaValue(id), qm::JavaValue(FinalPath)});
  // Registered only after both plugin calls have returned, so one that throws leaves no entry
  // behind.
  Videos[id] = v;
  // Before any message for the id can be handled, so the caller subscribes in time.
  if (CB) CB(v);
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references could dangle across a co_await. The page yields the config's address and the config
// yields the video's. Each failure calls CE and leaves at once, so CB and CE never both run.
qm::Task LibVideo::GetVimeoUrl(std::string Url, std::function<void(const std::string&)> CB,
                               std::function<void(const std::string&)> CE) {
  auto page = qm::WebFetch::get(Url);
  co_await page;
  if (std::string error = page->error(); !error.empty()) {
    CE(error);
    co_return;
  }
  const std::string host = engine().settings.getString(kVimeoPlayerHost, kVimeoPlayerHostDefault);
  const auto configUrl = VimeoPage::configAddress(page->text(), Url, host);
  if (!configUrl) {
    CE(configUrl.error());
    co_return;
  }
  auto config = qm::WebFetch::get(*configUrl);
  co_await config;
  if (std::string error = config->error(); !error.empty()) {
    CE(error);
    co_return;
  }
  const auto decoded = VimeoPage::readConfig(config->text(), *configUrl);
  if (!decoded) {
    CE(decoded.error());
    co_return;
  }
  qm::Log::info(decoded->dump());
  const auto url = VimeoPage::progressiveUrl(*decoded, *configUrl);
  if (!url) {
    CE(url.error());
    co_return;
  }
  CB(*url);
}

// v is used after the erase, so it must not refer to the pointer stored in Videos itself.
void LibVideo::UnloadVideo(const std::shared_ptr<Video>& v) {
  Videos.erase(v->Id);
  v->unloaded_ = true;
  _InstancePlugin()->call("Unload", {qm::JavaValue(v->Id)});
}

void LibVideo::ReloadVideo(const std::shared_ptr<Video>& v) { startTask(reloadAfterDelay(v)); }

// Holding the pointer by value keeps the video alive through the one-second wait.
qm::Task LibVideo::reloadAfterDelay(std::shared_ptr<Video> v) {
  co_await qm::waitSeconds(1);
  v->Reload();
}

std::shared_ptr<Video> LibVideo::find(const std::string& Id) const {
  int32_t id = 0;
  const char* last = Id.data() + Id.size();
  auto [end, error] = std::from_chars(Id.data(), last, id);
  // The whole text must be a number that fits 32 bits: "12" gives 12, while "", "12x" and
  // "99999999999" find nothing.
  if (error != std::errc() || end != last) return nullptr;
  auto it = Videos.find(id);
  return it == Videos.end() ? nullptr : it->second;
}

void LibVideo::_OnLoad(std::string Id) {
  qm::Log::info("Onload " + Id);
  if (auto v = find(Id)) {
    v->LoadVideoInfo();
    v->_OnLoad();
  }
}

void LibVideo::_OnFailLoad(std::string Id) {
  qm::Log::info("OnFailload " + Id);
  if (auto v = find(Id)) v->_OnFailLoad();
}

void LibVideo::_OnEnd(std::string Id) {
  qm::Log::info("OnEnd " + Id);
  if (auto v = find(Id)) v->_OnEnd();
}

void LibVideo::_OnPrepare(std::string Id) {
  qm::Log::info("OnPrepare " + Id);
  if (auto v = find(Id)) v->_OnPrepare();
}

void LibVideo::_OnError(std::string Data) {
  qm::Log::info("OnError " + Data);
  const auto error = VideoErrorMessage::parse(Data);
  if (!error) return;
  auto it = Videos.find(error->id);
  if (it == Videos.end()) return;
  // A copy, so the video outlives a handler that unloads it and thereby erases the map entry.
  auto v = it->second;
  v->_OnError(error->code, error->message);
}

void LibVideo::update() {
  // A snapshot: what a handler does to Videos takes effect next frame.
  std::vector<std::shared_ptr<Video>> videos;
  videos.reserve(Videos.size());
  for (auto& [id, v] : Videos) videos.push_back(v);
  // A video unloaded by an earlier one's handler is still updated in this pass, kept alive by the
  // snapshot.
  for (auto& v : videos) v->UpdateTexture();
}

void LibVideo::onApplicationPause(bool paused) {
  if (paused) {
    PausedVideos = VideoMap{};
    for (auto& [id, v] : Videos)
      if (v->isPlaying()) {
        // Only videos playing at this moment are remembered, so one that was already paused stays
        // paused on return.
        v->Pause();
        (*PausedVideos)[id] = v;
      }
  } else if (PausedVideos) {
    for (auto& [id, v] : *PausedVideos) v->Play();
    PausedVideos.reset();
  }
}

void LibVideo::reflect(qm::TypeBuilder<LibVideo>& t) {
  // The text names are separate from the C++ ones: renaming a method must leave its text alone for
  // callers that use it.
  t.op("_OnLoad", &LibVideo::_OnLoad)
      .op("_OnFailLoad", &LibVideo::_OnFailLoad)
      .op("_OnEnd", &LibVideo::_OnEnd)
      .op("_OnPrepare", &LibVideo::_OnPrepare)
      .op("_OnError", &LibVideo::_OnError);
}
