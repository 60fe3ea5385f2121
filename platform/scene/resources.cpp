/*
 * Resolves paths below a root folder and reads the files there as text, JSON, pictures or models.
 * json(), texture() and model() follow one pattern: look in their own map, on a miss ask the
 * prefetch if one is set or else the matching static reader, then keep the result. A document or
 * model that throws leaves no entry, so a later call tries again, while the placeholder
 * readPicture() gives for an unreadable picture is kept like any other.
 */
#include "platform/scene/resources.h"

#include "platform/core/file_system.h"
#include "platform/core/json_reader.h"
#include "platform/core/log.h"
#include "platform/net/picture_decoder.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_prefetch.h"

namespace qm {

// The test is on the text of the path, part by part, without touching the disk: "a/../b" is
// refused although it would end up inside, and "a..b" passes. An empty path is refused too.
std::optional<std::filesystem::path> confinedPath(const std::filesystem::path& root, const std::string& relative) {
  std::filesystem::path rel(relative);
  if (relative.empty() || rel.is_absolute()) return std::nullopt;
  for (auto& part : rel)
    if (part == "..") return std::nullopt;
  // Joining an absolute path would replace `root` altogether, hence the earlier check.
  return root / rel;
}

Resources::Resources(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

std::optional<std::string> Resources::loadText(const std::string& resourcePath) const {
  auto base = confinedPath(resourcesDir(), resourcePath);
  if (!base) return std::nullopt;
  // The first candidate that exists decides: if reading it fails the result is nullopt, and later
  // extensions are not tried. The extension is appended, not swapped, so "notes.v2" leads to
  // "notes.v2.txt".
  for (const char* ext : {"", ".txt", ".po", ".json"}) {
    std::filesystem::path p = *base;
    p += ext;
    if (FileSystem::exists(p)) {
      auto text = FileSystem::readText(p);
      return text ? std::optional<std::string>(std::move(*text)) : std::nullopt;
    }
  }
  return std::nullopt;
}

std::filesystem::path Resources::templateFile(const std::string& resourcePath) const {
  auto base = confinedPath(resourcesDir(), resourcePath);
  // An empty path stands for a refused one; hasTemplate() relies on this.
  if (!base) return {};
  std::filesystem::path p = *base;
  p += ".json";
  return p;
}

bool Resources::hasTemplate(const std::string& resourcePath) const {
  auto f = templateFile(resourcePath);
  return !f.empty() && FileSystem::exists(f);
}

std::optional<std::filesystem::path> Resources::assetFile(const std::string& relative) const {
  return confinedPath(assetsDir_, relative);
}

const nlohmann::json& Resources::json(const std::filesystem::path& file) {
  if (auto it = documents_.find(file); it != documents_.end()) return *it->second;
  auto doc = prefetch_ ? prefetch_->document(file) : readDocument(file);
  // The reference stays valid as the map grows, since entries are neither moved nor erased here.
  return *documents_.emplace(file, std::move(doc)).first->second;
}

std::shared_ptr<const nlohmann::json> Resources::readDocument(const std::filesystem::path& file) {
  auto text = FileSystem::readText(file);
  if (!text) throw SceneError(file.string(), "", "", "cannot read the file: " + text.error());
  try {
    return std::make_shared<const nlohmann::json>(JsonReader::parse(*text, /*allowComments=*/true));
  } catch (const JsonReadError& e) {
    throw SceneError(file.string(), "", "", std::string("not valid JSON: ") + e.what());
  }
}

std::shared_ptr<Texture> Resources::texture(const std::string& relative) {
  if (auto it = textures_.find(relative); it != textures_.end()) return it->second;
  auto t = prefetch_ ? prefetch_->picture(relative) : readPicture(assetsDir_, relative);
  // Only the last extension goes: "ui/sky.day.png" is named "sky.day".
  t->name = std::filesystem::path(relative).stem().string();
  textures_[relative] = t;
  return t;
}

std::shared_ptr<Texture> Resources::readPicture(const std::filesystem::path& assetsDir, const std::string& relative) {
  auto file = confinedPath(assetsDir, relative);
  // A refused path becomes a failed result, so it shares the warning and placeholder below.
  auto bytes = file ? FileSystem::readBytes(*file) : Result<std::vector<uint8_t>>(fail("outside the assets folder"));
  if (!bytes) {
    Log::warning("Cannot read picture " + relative + ": " + bytes.error());
    return PictureDecoder::placeholder();
  }
  // Decoded when first drawn: most of a scene's pictures sit on screens not shown yet.
  return PictureDecoder::decodeDeferred(std::move(*bytes));
}

std::shared_ptr<const Model> Resources::model(const std::string& relative) {
  if (auto it = models_.find(relative); it != models_.end()) return it->second;
  auto model = prefetch_ ? prefetch_->model(relative) : readModel(assetsDir_, relative);
  models_[relative] = model;
  return model;
}

std::shared_ptr<const Model> Resources::readModel(const std::filesystem::path& assetsDir, const std::string& relative) {
  auto file = confinedPath(assetsDir, relative);
  if (!file) throw ModelError("model path " + relative + " leaves the assets folder");
  if (!FileSystem::exists(*file)) throw ModelError("no model at " + relative);
  return Model::load(*file);
}

} // namespace qm
