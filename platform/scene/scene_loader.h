// Builds scene objects from JSON scene and template files (comments allowed):
//
//   { "materials": { "Sky": { "shader": "unlit", "color": "#FFFFFF", "mainTexture": "textures/sky.jpg" } },
//     "objects": [ { "name": "Canvas", "active": true, "tag": "Untagged", "layer": 5,
//                    "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//                    "components": [ { "type": "Canvas", "renderMode": "screen" } ],
//                    "children": [ { "template": "templates/banner.json", "name": "Banner1",
//                                    "params": { "title": "El agua" } } ] } ] }
//
// A template file holds { "params": {defaults}, "materials": {...}, "object": {...} }; "${name}"
// in its strings takes the instance's parameter (a whole-string "${name}" may be any JSON value).
// The "params" of templates/style.json (the palette and type scale), when the file exists, are
// defaults under every template's own.
// Fields are set by name; references (object paths: absolute from the scene root, or relative
// to the object holding the component) are resolved once the whole tree exists, then the new
// objects become active and their creation steps run. A bad file throws one SceneError naming
// the file, the object path and the field, and leaves the scene as it was. An Animator's clip may
// be written in place or name a clip file. Files are read with JsonReader's limits (nesting,
// numbers); one load makes at most 500,000 objects and 10,000 template instances, and its time
// grows linearly with its objects. The texts and arrays one load writes into objects and fields
// (names, parameters filled in once per instance) may add up to maxLoadBytes() (64 MiB by
// default; the host's stored setting "MaxSceneLoadBytes" changes it at start): a few small files
// that repeat a large value many times over are refused, naming where the budget ran out,
// before they take the memory. Main thread only; the setting may be read and set from any thread.
#pragma once

#include "platform/scene/asset_bundle.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_error.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace qm {

class Engine;
class SceneObject;

class SceneLoader {
public:
  explicit SceneLoader(Engine& engine);

  // Loads every object of a scene file under the scene root.
  void loadScene(const std::filesystem::path& file);
  // Clones a template file under `parent` (the scene root when null). `name` replaces the
  // template's own name when not empty.
  SceneObject& instantiate(const std::filesystem::path& templateFile, SceneObject* parent,
                           const nlohmann::json& params = nlohmann::json::object(), const std::string& name = "");
  // Clones a bundle's main template under `parent`. Pictures, models, clips and nested
  // templates it names are the bundle's own entries, never files. `name` as above. Throws SceneError (file:
  // "bundle name:entry") for a bundle without a main template or with a broken one, leaving
  // nothing behind.
  SceneObject& instantiate(const AssetBundle& bundle, SceneObject* parent, const std::string& name = "");

  static constexpr uint64_t kDefaultMaxLoadBytes = 64ull * 1024 * 1024;
  static uint64_t maxLoadBytes();
  static void setMaxLoadBytes(uint64_t bytes);

private:
  Engine& engine_;
};

} // namespace qm
