// Reads a scene's files ahead of its loader on a worker thread of its own: the scene file, the
// interface style (templates/style.json), then every template and picture the files name, in the
// order the loader comes to them (a template's own files with it), and last the models they
// name, which the loader takes once it has built the whole tree. The loader asks for each file
// when it comes to it: what the worker has read is handed over, a file the worker is reading
// right then is waited for, and a file the worker has not come to yet is read by the one who asks
// (the worker then skips it). Each file is read once and by the same code either way
// (Resources::readDocument, readModel, readPicture), so a broken file fails the load with the
// same error, raised only when the loader asks for it; what the worker read and no one asked for
// is dropped with the prefetch. Only names written out whole are read ahead: a path holding
// "${...}", leaving the assets folder or naming no file is left to the loader.
// Thread contract: document(), model() and picture() may be called from any thread (the loader's
// is the main thread); the worker only reads and parses files, it never touches scene objects. A
// picture's texture is handed over before anyone else holds it. The destructor stops the worker
// after the file it is reading and joins it.
#pragma once

#include "platform/core/thread_pool.h"
#include "platform/render/model.h"
#include "platform/render/texture.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qm {

class ScenePrefetch {
public:
  // Starts reading `sceneFile` and what it names; template and model paths are below `assetsDir`.
  // `prepare`, when given, runs first on the worker (the host readies its allocation arena).
  ScenePrefetch(std::filesystem::path assetsDir, std::filesystem::path sceneFile, std::function<void()> prepare = {});
  ~ScenePrefetch();
  ScenePrefetch(const ScenePrefetch&) = delete;
  ScenePrefetch& operator=(const ScenePrefetch&) = delete;

  // The parsed document at `file`; throws the SceneError Resources::readDocument throws.
  std::shared_ptr<const nlohmann::json> document(const std::filesystem::path& file);
  // The model at `relative` below the assets folder; throws the ModelError Resources::readModel throws.
  std::shared_ptr<const Model> model(const std::string& relative);
  // The picture at `relative` below the assets folder, as Resources::readPicture reads it (its
  // pixels decoded when first read); each caller gets the same texture.
  std::shared_ptr<Texture> picture(const std::string& relative);

  // Blocks until the worker has gone through everything it found (for tests and measurements).
  void waitUntilIdle();
  // Files the worker read itself so far.
  size_t readAhead() const { return readAhead_.load(); }

private:
  // One file: claimed by whoever reads it first; the others wait until it is ready.
  struct Entry {
    bool ready = false;
    std::shared_ptr<const void> value;
    std::exception_ptr error;
  };
  // The entry's value, read by this caller when no one has claimed it yet; `byWorker` says whose
  // read this is; with `skipClaimed` a file claimed by someone else is not waited for (null).
  template <class T, class Read>
  std::shared_ptr<T> take(const std::string& key, Read read, bool byWorker, bool skipClaimed);

  // The worker's part: each file it meets is visited once.
  void run();
  std::shared_ptr<const nlohmann::json> visit(const std::filesystem::path& file);
  void walk(const nlohmann::json& value);

  const std::filesystem::path assetsDir_;
  const std::filesystem::path sceneFile_;
  const std::function<void()> prepare_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Entry> entries_; // "d:" + document path, "m:" model, "t:" picture
  bool idle_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> readAhead_{0};
  std::set<std::string> visited_;   // the worker's own
  std::vector<std::string> models_; // the worker's own: model files found, in order
  ThreadPool worker_{1};            // last: its one thread starts away from the loader's core
};

} // namespace qm
