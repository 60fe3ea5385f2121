#include "platform/scene/scene_prefetch.h"

#include "platform/scene/resources.h"

#include <algorithm>

namespace qm {

namespace {

const char* const kStyleFile = "templates/style.json";
constexpr const char* kFirstKeys[] = {"children", "components", "params", "template"};

bool isFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// The model file of a model reference ("models/file.glb#Node"); empty for any other text.
std::string modelFile(const std::string& text) {
  std::string file = text.substr(0, text.find('#'));
  return file.ends_with(".glb") || file.ends_with(".gltf") ? file : std::string();
}

} // namespace

ScenePrefetch::ScenePrefetch(std::filesystem::path assetsDir, std::filesystem::path sceneFile)
    : assetsDir_(std::move(assetsDir)), sceneFile_(std::move(sceneFile)) {
  worker_.post([this] { run(); });
}

ScenePrefetch::~ScenePrefetch() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // worker_ goes first of the members, waiting for run() to return.
}

template <class T, class Read>
std::shared_ptr<const T> ScenePrefetch::take(const std::string& key, Read read, bool byWorker, bool skipClaimed) {
  std::unique_lock lock(mutex_);
  auto [it, fresh] = entries_.try_emplace(key);
  Entry& entry = it->second; // a map's elements stay where they are
  if (!fresh) {
    if (skipClaimed) return nullptr;
    changed_.wait(lock, [&] { return entry.ready || (byWorker && stop_); });
    if (!entry.ready) return nullptr;
    // The worker only reads on; an error is raised to the loader alone.
    if (entry.error) {
      if (byWorker) return nullptr;
      std::rethrow_exception(entry.error);
    }
    return std::static_pointer_cast<const T>(entry.value);
  }
  lock.unlock();
  std::shared_ptr<const T> value;
  std::exception_ptr error;
  try {
    value = read();
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  entry.ready = true;
  entry.value = value;
  entry.error = error;
  if (byWorker) ++readAhead_;
  lock.unlock();
  changed_.notify_all();
  if (error && !byWorker) std::rethrow_exception(error);
  return value;
}

std::shared_ptr<const nlohmann::json> ScenePrefetch::document(const std::filesystem::path& file) {
  return take<nlohmann::json>(
      "d:" + file.string(), [&] { return Resources::readDocument(file); }, false, false);
}

std::shared_ptr<const Model> ScenePrefetch::model(const std::string& relative) {
  return take<Model>(
      "m:" + relative, [&] { return Resources::readModel(assetsDir_, relative); }, false, false);
}

void ScenePrefetch::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return idle_; });
}

void ScenePrefetch::run() {
  // The loader reads the scene, then the style with the first template it meets.
  auto scene = visit(sceneFile_);
  if (auto style = confinedPath(assetsDir_, kStyleFile); style && isFile(*style) && !stop_) visit(*style);
  if (scene) walk(*scene);
  {
    std::lock_guard lock(mutex_);
    idle_ = true;
  }
  changed_.notify_all();
}

std::shared_ptr<const nlohmann::json> ScenePrefetch::visit(const std::filesystem::path& file) {
  if (stop_ || !visited_.insert("d:" + file.string()).second) return nullptr;
  return take<nlohmann::json>(
      "d:" + file.string(), [&] { return Resources::readDocument(file); }, true, false);
}

void ScenePrefetch::walk(const nlohmann::json& value) {
  if (stop_) return;
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.find("${") != std::string::npos) return;
    if (std::string file = modelFile(text); !file.empty() && visited_.insert("m:" + file).second)
      take<Model>(
          "m:" + file, [&] { return Resources::readModel(assetsDir_, file); }, true, true);
  } else if (value.is_array()) {
    const auto& items = value.get_ref<const nlohmann::json::array_t&>();
    for (auto it = items.rbegin(); it != items.rend(); ++it) walk(*it);
  } else if (value.is_object()) {
    // Last first: the loader reads the files its first objects name while the worker reads those
    // of the last ones, so that each reads what the other will not come to soon. An object's
    // children come after its components and its template in the loader's order.
    const auto& members = value.get_ref<const nlohmann::json::object_t&>();
    for (const char* first : kFirstKeys)
      if (auto it = members.find(first); it != members.end()) walkMember(it->first, it->second);
    for (const auto& [key, item] : members)
      if (std::find(std::begin(kFirstKeys), std::end(kFirstKeys), key) == std::end(kFirstKeys)) walkMember(key, item);
  }
}

void ScenePrefetch::walkMember(const std::string& key, const nlohmann::json& item) {
  if (key != "template" || !item.is_string()) return walk(item);
  const std::string& rel = item.get_ref<const std::string&>();
  if (rel.find("${") != std::string::npos) return;
  auto file = confinedPath(assetsDir_, rel);
  if (!file || visited_.count("d:" + file->string()) || !isFile(*file)) return;
  if (auto doc = visit(*file)) walk(*doc);
}

} // namespace qm
