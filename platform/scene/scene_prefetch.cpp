#include "platform/scene/scene_prefetch.h"

#include "platform/scene/resources.h"

namespace qm {

namespace {

const char* const kStyleFile = "templates/style.json";

bool isFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// What a text names when it is a file the worker reads: a model (of "models/file.glb#Node") or
// a picture.
enum class Named { Nothing, Model, Picture };
Named named(std::string_view text, std::string_view& file) {
  file = text.substr(0, text.find('#'));
  if (file.ends_with(".glb") || file.ends_with(".gltf")) return Named::Model;
  if (file.size() == text.size() && (text.ends_with(".jpg") || text.ends_with(".jpeg") || text.ends_with(".png")))
    return Named::Picture;
  return Named::Nothing;
}

} // namespace

ScenePrefetch::ScenePrefetch(std::filesystem::path assetsDir, std::filesystem::path sceneFile,
                             std::function<void()> prepare)
    : assetsDir_(std::move(assetsDir)), sceneFile_(std::move(sceneFile)), prepare_(std::move(prepare)) {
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
std::shared_ptr<T> ScenePrefetch::take(const std::string& key, Read read, bool byWorker, bool skipClaimed) {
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
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(entry.value));
  }
  lock.unlock();
  std::shared_ptr<T> value;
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
  return take<const nlohmann::json>(
      "d:" + file.string(), [&] { return Resources::readDocument(file); }, false, false);
}

std::shared_ptr<const Model> ScenePrefetch::model(const std::string& relative) {
  return take<const Model>(
      "m:" + relative, [&] { return Resources::readModel(assetsDir_, relative); }, false, false);
}

std::shared_ptr<Texture> ScenePrefetch::picture(const std::string& relative) {
  return take<Texture>(
      "t:" + relative, [&] { return Resources::readPicture(assetsDir_, relative); }, false, false);
}

void ScenePrefetch::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return idle_; });
}

void ScenePrefetch::run() {
  // The loader reads the scene, then the style with the first template it meets.
  try {
    if (prepare_) prepare_();
    auto scene = visit(sceneFile_);
    if (auto style = confinedPath(assetsDir_, kStyleFile); style && isFile(*style) && !stop_) visit(*style);
    if (scene) walk(*scene);
    for (const std::string& file : models_) {
      if (stop_) break;
      take<const Model>(
          "m:" + file, [&] { return Resources::readModel(assetsDir_, file); }, true, true);
    }
  } catch (const std::exception&) {
    // Out of memory while walking: what was not read ahead the loader reads itself.
  }
  {
    std::lock_guard lock(mutex_);
    idle_ = true;
  }
  changed_.notify_all();
}

std::shared_ptr<const nlohmann::json> ScenePrefetch::visit(const std::filesystem::path& file) {
  if (stop_ || !visited_.insert("d:" + file.string()).second) return nullptr;
  return take<const nlohmann::json>(
      "d:" + file.string(), [&] { return Resources::readDocument(file); }, true, false);
}

void ScenePrefetch::walk(const nlohmann::json& value) {
  if (stop_) return;
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.find("${") != std::string::npos) return;
    std::string_view name;
    const Named kind = named(text, name);
    if (kind == Named::Nothing) return;
    const std::string file(name);
    const std::string key = (kind == Named::Model ? "m:" : "t:") + file;
    if (!visited_.insert(key).second) return;
    if (kind == Named::Model) models_.push_back(file); // read when every document is: the loader wants models last
    else if (auto path = confinedPath(assetsDir_, file); path && isFile(*path)) // the loader refuses others unread
      take<Texture>(
          key, [&] { return Resources::readPicture(assetsDir_, file); }, true, true);
  } else if (value.is_array()) {
    for (const auto& item : value) walk(item);
  } else if (value.is_object()) {
    // Keys backwards ("template", ... "components", "children") are in the loader's order.
    const auto& members = value.get_ref<const nlohmann::json::object_t&>();
    for (auto member = members.rbegin(); member != members.rend(); ++member) {
      const auto& [key, item] = *member;
      if (key != std::string_view("template") || !item.is_string()) {
        walk(item);
        continue;
      }
      const std::string& rel = item.get_ref<const std::string&>();
      if (rel.find("${") != std::string::npos) continue;
      auto file = confinedPath(assetsDir_, rel);
      if (!file || visited_.count("d:" + file->string()) || !isFile(*file)) continue;
      if (auto doc = visit(*file)) walk(*doc);
    }
  }
}

} // namespace qm
