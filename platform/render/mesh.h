// A triangle mesh in memory: positions, normals and texture coordinates per vertex (texture
// coordinates with v downwards from the picture's top row, as glTF gives them), and three
// indices a triangle. Built by the model loader, drawn by the host's renderer; immutable once
// built, so any thread may read it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace qm {

class Mesh {
public:
  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }
};

} // namespace qm
