#include "media/lib_video.h"

#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "platform/core/json_reader.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/net/web_fetch.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <vector>

using nlohmann::json;

qm::WeakRef<LibVideo> LibVideo::_Instance;
std::shared_ptr<qm::JavaObject> LibVideo::plugin_;

namespace {

// A member read as a 32-bit integer: present only when written as a whole number in range.
std::optional<int32_t> int32Member(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  return qm::jsonInt32(*it);
}

// request.files.progressive[0].url of a player configuration, if it is there and a text.
std::optional<std::string> progressiveUrl(const json& config) {
  if (!config.is_object()) return std::nullopt;
  auto request = config.find("request");
  if (request == config.end() || !request->is_object()) return std::nullopt;
  auto files = request->find("files");
  if (files == request->end() || !files->is_object()) return std::nullopt;
  auto progressive = files->find("progressive");
  if (progressive == files->end() || !progressive->is_array() || progressive->empty()) return std::nullopt;
  const json& first = progressive->front();
  if (!first.is_object()) return std::nullopt;
  auto url = first.find("url");
  if (url == first.end() || !url->is_string()) return std::nullopt;
  return url->get<std::string>();
}

} // namespace

LibVideo& LibVideo::Instance() {
  if (LibVideo* lib = _Instance.get()) return *lib;
  // No bridge yet in this engine's life: the plugin object is obtained afresh as well.
  plugin_.reset();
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
  if (!plugin_) plugin_ = qm::JavaBridge::global().callStatic(kPluginClass, "getInstance").asObject();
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
          LoadFinalVideo(File, File, CB);
        }));
    return;
  }
  LoadFinalVideo(File, File, CB);
}

void LibVideo::LoadFinalVideo(const std::string& FinalPath, const std::string& File, const LoadCallback& CB) {
  auto plugin = _InstancePlugin();
  const int32_t id = plugin->call("CreateVideo", {}).asInt();
  auto v = std::make_shared<Video>(id, File);
  plugin->call("Load", {qm::JavaValue(id), qm::JavaValue(FinalPath)});
  Videos[id] = v;
  // Before any message for the id can be handled, so the caller subscribes in time.
  if (CB) CB(v);
}

qm::Task LibVideo::GetVimeoUrl(std::string Url, std::function<void(const std::string&)> CB,
                               std::function<void(const std::string&)> CE) {
  auto page = qm::WebFetch::get(Url);
  co_await page;
  if (std::string error = page->error(); !error.empty()) {
    CE(error);
    co_return;
  }
  const std::string host = engine().settings.getString(kVimeoPlayerHost, kVimeoPlayerHostDefault);
  const std::string text = page->text();
  const size_t marker = text.find("\"GET\",\"https://" + host + "/video");
  const size_t start = marker == std::string::npos ? marker : marker + 7; // at "https://"
  const size_t end = start == std::string::npos ? start : text.find('"', start);
  if (end == std::string::npos) {
    CE("no player configuration address in " + Url);
    co_return;
  }
  const std::string configUrl = text.substr(start, end - start);

  auto config = qm::WebFetch::get(configUrl);
  co_await config;
  if (std::string error = config->error(); !error.empty()) {
    CE(error);
    co_return;
  }
  json decoded;
  try {
    decoded = qm::JsonReader::parse(config->text());
  } catch (const qm::JsonReadError& e) {
    CE("the player configuration " + configUrl + " is not JSON: " + e.what());
    co_return;
  }
  qm::Log::info(decoded.dump());
  auto url = progressiveUrl(decoded);
  if (!url) {
    CE("no progressive video file in " + configUrl);
    co_return;
  }
  CB(*url);
}

void LibVideo::UnloadVideo(const std::shared_ptr<Video>& v) {
  Videos.erase(v->Id);
  v->unloaded_ = true;
  _InstancePlugin()->call("Unload", {qm::JavaValue(v->Id)});
}

void LibVideo::ReloadVideo(const std::shared_ptr<Video>& v) { startTask(reloadAfterDelay(v)); }

qm::Task LibVideo::reloadAfterDelay(std::shared_ptr<Video> v) {
  co_await qm::waitSeconds(1);
  v->Reload();
}

std::shared_ptr<Video> LibVideo::find(const std::string& Id) const {
  int32_t id = 0;
  const char* last = Id.data() + Id.size();
  auto [end, error] = std::from_chars(Id.data(), last, id);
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
  auto parsed = qm::parseJsonObject(Data);
  if (!parsed) return;
  const json& decoded = *parsed;
  auto id = int32Member(decoded, "Id");
  auto code = int32Member(decoded, "Code");
  auto message = decoded.find("Message");
  if (!id || !code || message == decoded.end() || !message->is_string()) return;
  auto it = Videos.find(*id);
  if (it == Videos.end()) return;
  auto v = it->second;
  v->_OnError(*code, message->get<std::string>());
}

void LibVideo::update() {
  // A snapshot: what a handler does to Videos takes effect next frame.
  std::vector<std::shared_ptr<Video>> videos;
  videos.reserve(Videos.size());
  for (auto& [id, v] : Videos) videos.push_back(v);
  for (auto& v : videos) v->UpdateTexture();
}

void LibVideo::onApplicationPause(bool paused) {
  if (paused) {
    PausedVideos = VideoMap{};
    for (auto& [id, v] : Videos)
      if (v->isPlaying()) {
        v->Pause();
        (*PausedVideos)[id] = v;
      }
  } else if (PausedVideos) {
    for (auto& [id, v] : *PausedVideos) v->Play();
    PausedVideos.reset();
  }
}

void LibVideo::reflect(qm::TypeBuilder<LibVideo>& t) {
  t.op("_OnLoad", &LibVideo::_OnLoad)
      .op("_OnFailLoad", &LibVideo::_OnFailLoad)
      .op("_OnEnd", &LibVideo::_OnEnd)
      .op("_OnPrepare", &LibVideo::_OnPrepare)
      .op("_OnError", &LibVideo::_OnError);
}
