// Writes a binary glTF 2.0 file (.glb) of named nodes, each drawing one mesh of one or more
// primitives with normals and texture coordinates, and materials with a base colour and an
// optional PNG picture. Output depends only on what was added, byte for byte.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

class GlbWriter {
public:
  struct Vertex {
    glm::vec3 position, normal;
    glm::vec2 uv;
  };
  struct Primitive {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    int material = 0;
  };

  // Returns the material's index.
  // An unlit material shows its colours as they are (a glowing Sun).
  int addMaterial(const std::string& name, glm::vec4 color, const std::vector<uint8_t>& png = {}, bool blend = false,
                  bool unlit = false);
  void addNode(const std::string& name, glm::vec3 translation, const std::vector<Primitive>& primitives);
  // Throws std::runtime_error when the file cannot be written.
  void write(const std::string& path) const;

private:
  struct Material {
    std::string name;
    glm::vec4 color;
    int image = -1;
    bool blend = false, unlit = false;
  };
  struct Node {
    std::string name;
    glm::vec3 translation;
    std::vector<Primitive> primitives;
  };
  std::vector<Material> materials_;
  std::vector<std::vector<uint8_t>> images_;
  std::vector<Node> nodes_;
};
