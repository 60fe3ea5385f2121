// A triangle mesh on the GPU (positions, bottom-up texture coordinates, normals) and the built-in
// shapes the content names: a unit quad for widgets, and "quad", "plane", "cube", "sphere" and
// "insideSphere" sized as the content expects (1 unit across; the plane 10). Needs a current
// OpenGL context; main thread only.
#pragma once

#include "host/window/gl.h"
#include "platform/render/mesh.h"

#include <memory>
#include <string>
#include <vector>

class GlMesh {
public:
  struct Vertex {
    float x, y, z, u, v;
    float nx = 0, ny = 0, nz = 1; // the normal, for lit materials
  };
  GlMesh(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  void draw() const;

  // (0,0)–(1,1) in x and y, for widget rectangles.
  static std::unique_ptr<GlMesh> unitQuad();
  // A built-in mesh by its content name; null for a name that is none of them.
  static std::unique_ptr<GlMesh> builtIn(const std::string& name);
  // A model's mesh (its texture coordinates run top down; they are turned bottom up here).
  static std::unique_ptr<GlMesh> fromMesh(const qm::Mesh& mesh);

private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
};
