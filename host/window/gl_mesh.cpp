#include "host/window/gl_mesh.h"

#include <cmath>
#include <cstddef>
#include <glm/gtc/constants.hpp>

GlMesh::GlMesh(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices)
    : count_(static_cast<GLsizei>(indices.size())) {
  glGenVertexArrays(1, &vao_);
  // Bound before anything else because it records the index buffer binding and the attribute
  // layout set below.
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The last argument is a byte offset into the bound vertex buffer, dressed up as a pointer.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, nx)));
  // Unbound so that a later index buffer binding elsewhere cannot change this mesh.
  glBindVertexArray(0);
}

GlMesh::~GlMesh() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void GlMesh::draw() const {
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

namespace {

using V = GlMesh::Vertex;

// Takes the corners in order round the edge and splits the quad along a to c. Adding `base` lets
// several quads share one list: the second one gets 4, 5, 6 and 4, 6, 7.
void addQuad(std::vector<V>& v, std::vector<uint32_t>& i, V a, V b, V c, V d) {
  auto base = static_cast<uint32_t>(v.size());
  v.insert(v.end(), {a, b, c, d});
  i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Equirectangular, as a globe: u goes once round from behind (-z) through -x, v from the bottom
// pole to the top, so the picture reads right from outside and its centre faces +z. Seen from
// inside it reads mirrored; panorama content therefore gives its sphere a negative x scale.
std::unique_ptr<GlMesh> sphere(int slices, int stacks) {
  std::vector<V> v;
  std::vector<uint32_t> idx;
  for (int s = 0; s <= stacks; ++s) {
    float vv = static_cast<float>(s) / stacks;
    float lat = (vv - 0.5f) * glm::pi<float>();
    for (int l = 0; l <= slices; ++l) {
      float uu = static_cast<float>(l) / slices;
      float lon = (uu - 0.5f) * 2.0f * glm::pi<float>();
      float x = -std::cos(lat) * std::sin(lon), y = std::sin(lat), z = std::cos(lat) * std::cos(lon);
      v.push_back({0.5f * x, 0.5f * y, 0.5f * z, uu, vv, x, y, z});
    }
  }
  for (int s = 0; s < stacks; ++s)
    for (int l = 0; l < slices; ++l) {
      auto a = static_cast<uint32_t>(s * (slices + 1) + l), b = a + 1, c = a + slices + 1, d = c + 1;
      idx.insert(idx.end(), {a, b, d, a, d, c});
    }
  return std::make_unique<GlMesh>(v, idx);
}

} // namespace

std::unique_ptr<GlMesh> GlMesh::fromMesh(const qm::Mesh& mesh) {
  std::vector<V> v;
  v.reserve(mesh.positions.size());
  for (size_t k = 0; k < mesh.positions.size(); ++k) {
    const glm::vec3& p = mesh.positions[k];
    // Texture coordinates and normals may be missing or shorter than the positions; the gaps are
    // filled so that the indices, which are taken over as they are, still fit.
    glm::vec2 uv = k < mesh.uvs.size() ? mesh.uvs[k] : glm::vec2(0);
    glm::vec3 n = k < mesh.normals.size() ? mesh.normals[k] : glm::vec3(0, 0, 1);
    v.push_back({p.x, p.y, p.z, uv.x, 1.0f - uv.y, n.x, n.y, n.z});
  }
  return std::make_unique<GlMesh>(v, mesh.indices);
}

std::unique_ptr<GlMesh> GlMesh::unitQuad() {
  std::vector<V> v;
  std::vector<uint32_t> i;
  addQuad(v, i, {0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1});
  return std::make_unique<GlMesh>(v, i);
}

std::unique_ptr<GlMesh> GlMesh::builtIn(const std::string& name) {
  std::vector<V> v;
  std::vector<uint32_t> i;
  // Faces are not culled. Seen from outside (the reticle, planets) the outline shows the slices;
  // seen from inside (panoramas, videos) only how far the picture on the flat pieces strays from
  // its place on the sphere does, which at 7.5° a piece stays within a pixel in a 1080-pixel
  // window, while a software renderer shades far fewer pixels twice along the pieces' edges.
  if (name == "sphere") return sphere(96, 48);
  if (name == "insideSphere") return sphere(48, 24);
  if (name == "quad") {
    addQuad(v, i, {-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 1, 0}, {0.5f, 0.5f, 0, 1, 1}, {-0.5f, 0.5f, 0, 0, 1});
  } else if (name == "plane") {
    addQuad(v, i, {-5, 0, -5, 0, 0}, {5, 0, -5, 1, 0}, {5, 0, 5, 1, 1}, {-5, 0, 5, 0, 1});
  } else if (name == "cube") {
    const float h = 0.5f;
    addQuad(v, i, {-h, -h, -h, 0, 0}, {h, -h, -h, 1, 0}, {h, h, -h, 1, 1}, {-h, h, -h, 0, 1}); // front (-z)
    addQuad(v, i, {h, -h, h, 0, 0}, {-h, -h, h, 1, 0}, {-h, h, h, 1, 1}, {h, h, h, 0, 1});     // back
    addQuad(v, i, {-h, -h, h, 0, 0}, {-h, -h, -h, 1, 0}, {-h, h, -h, 1, 1}, {-h, h, h, 0, 1}); // left
    addQuad(v, i, {h, -h, -h, 0, 0}, {h, -h, h, 1, 0}, {h, h, h, 1, 1}, {h, h, -h, 0, 1});     // right
    addQuad(v, i, {-h, h, -h, 0, 0}, {h, h, -h, 1, 0}, {h, h, h, 1, 1}, {-h, h, h, 0, 1});     // top
    addQuad(v, i, {-h, -h, h, 0, 0}, {h, -h, h, 1, 0}, {h, -h, -h, 1, 1}, {-h, -h, -h, 0, 1}); // bottom
  } else {
    return nullptr;
  }
  return std::make_unique<GlMesh>(v, i);
}
