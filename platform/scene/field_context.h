// What a field reader needs while a scene file is loaded: where it is (for error messages),
// the object the component sits on (for relative paths), deferred reference resolution once the
// whole tree exists, and the scene's shared assets. Main thread only, during a load.
#pragma once

#include "platform/core/result.h"
#include "platform/scene/scene_error.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace qm {

class SceneObject;
class Texture;
class Material;
class Model;

class FieldContext {
public:
  virtual ~FieldContext() = default;

  virtual SceneObject& object() = 0;
  virtual const std::string& file() const = 0;
  virtual std::string objectPath() const = 0;
  virtual const std::string& field() const = 0;

  [[noreturn]] void fail(const std::string& message) const { throw SceneError(file(), objectPath(), field(), message); }

  // Resolves `path` (absolute from the scene root, or relative to the object) after the whole
  // tree exists; `assign` gets the object and says whether it fits (why not, when not).
  virtual void deferReference(const std::string& path, std::function<Result<void>(SceneObject*)> assign) = 0;
  virtual std::shared_ptr<Texture> texture(const std::string& path) = 0;
  virtual std::shared_ptr<Material> material(const nlohmann::json& value) = 0;
  // A model file below the assets folder (or in the bundle being placed), handed to `assign` once
  // the whole tree exists (its file is read meanwhile) and before any reference is resolved;
  // `assign` says whether it fits (why not, when not). A model that cannot be loaded fails the
  // load then, with the model's fault, naming this object and field.
  virtual void deferModel(const std::string& path,
                          std::function<Result<void>(std::shared_ptr<const Model>)> assign) = 0;
  // A clip file (JSON) below the assets folder, or in the bundle being placed.
  virtual const nlohmann::json& clipDocument(const std::string& path) = 0;
};

} // namespace qm
