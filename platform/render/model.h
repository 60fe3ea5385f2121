// A 3D model read from a glTF 2.0 file (.gltf with its buffers beside it, or .glb): named nodes,
// each with its transform within the model and the meshes it draws, every mesh with its material
// (base colour and base-colour texture). load() checks the whole file before it returns — sizes
// against Limits, every accessor against its buffer, every index against its vertices, finite
// positions — and throws ModelError naming the file and the place (node, mesh, primitive). The
// parts are immutable once loaded. Loading touches nothing shared: any thread may load (a scene's
// models are read ahead on a worker), and a loaded model may be read from any thread.
#pragma once

#include "platform/render/material.h"
#include "platform/render/mesh.h"

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm {

struct ModelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Model {
public:
  struct Limits {
    uintmax_t fileBytes = 64u << 20;
    size_t vertices = 1u << 20;  // over all meshes
    size_t triangles = 2u << 20; // over all meshes
    int texturePixels = 4096 * 4096;
    size_t nodes = 4096;
  };
  struct Part {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
  };
  struct Node {
    std::string name;
    glm::mat4 transform{1.0f}; // within the model, parents' transforms included
    std::vector<Part> parts;
  };

  static std::shared_ptr<const Model> load(const std::filesystem::path& file, const Limits& limits);
  static std::shared_ptr<const Model> load(const std::filesystem::path& file) { return load(file, Limits{}); }
  // The bytes of a file the model refers to by a path relative to it (its buffers and pictures);
  // nullopt when there is none.
  using FileSource = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;
  // A model held in memory (binary .glb or .gltf text, as `name`'s extension says); its outside
  // files come from `files` only, never from the file system.
  static std::shared_ptr<const Model> load(const std::vector<uint8_t>& bytes, const std::string& name, FileSource files,
                                           const Limits& limits);

  const std::string& name() const { return name_; }
  const std::vector<Node>& nodes() const { return nodes_; }
  // The node with this name; null when there is none.
  const Node* node(const std::string& name) const;

private:
  std::string name_;
  std::vector<Node> nodes_;
};

} // namespace qm
