// Files shipped with the application, by path: text files and scene-object templates under
// the resources folder ("Views/Main" reads "Views/Main.json"), and pictures and templates under
// the assets folder. Parsed templates and decoded pictures are kept, so each is read once.
// Paths never leave their folder. While a ScenePrefetch is given, documents, pictures and models are
// taken from it (read ahead on its worker, or read here through it). Main thread only; the
// static readers are stateless and safe from any thread.
#pragma once

#include "platform/render/model.h"
#include "platform/render/texture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace qm {

class ScenePrefetch;

class Resources {
public:
  explicit Resources(std::filesystem::path assetsDir);

  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  std::filesystem::path resourcesDir() const { return assetsDir_ / "resources"; }

  // A text file under resources: the exact path, or with ".txt" / ".po" / ".json" added.
  std::optional<std::string> loadText(const std::string& resourcePath) const;
  // Whether a template exists under resources at this path (".json" added).
  bool hasTemplate(const std::string& resourcePath) const;
  std::filesystem::path templateFile(const std::string& resourcePath) const;

  // A file below the assets folder; nullopt when the path escapes it.
  std::optional<std::filesystem::path> assetFile(const std::string& relative) const;
  // A parsed JSON document (comments allowed); throws SceneError naming the file on a fault.
  const nlohmann::json& json(const std::filesystem::path& file);
  // A decoded picture below the assets folder; the placeholder when it cannot be read.
  std::shared_ptr<Texture> texture(const std::string& relative);
  // A model below the assets folder, loaded once; throws ModelError naming the file and the fault.
  std::shared_ptr<const Model> model(const std::string& relative);

  // Documents, pictures and models not read yet come from `prefetch` while it is set (null: read here).
  void setPrefetch(std::shared_ptr<ScenePrefetch> prefetch) { prefetch_ = std::move(prefetch); }

  // What json(), texture() (but for the name) and model() do on a first read, keeping nothing.
  static std::shared_ptr<const nlohmann::json> readDocument(const std::filesystem::path& file);
  static std::shared_ptr<Texture> readPicture(const std::filesystem::path& assetsDir, const std::string& relative);
  static std::shared_ptr<const Model> readModel(const std::filesystem::path& assetsDir, const std::string& relative);

private:
  std::filesystem::path assetsDir_;
  std::shared_ptr<ScenePrefetch> prefetch_;
  std::map<std::filesystem::path, std::shared_ptr<const nlohmann::json>> documents_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, std::shared_ptr<const Model>> models_;
};

// Keeps `relative` inside `root`: no absolute paths, no "..". nullopt when it would leave.
std::optional<std::filesystem::path> confinedPath(const std::filesystem::path& root, const std::string& relative);

} // namespace qm
