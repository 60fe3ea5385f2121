// A triangle mesh on the GPU (positions and bottom-up texture coordinates) and the built-in
// shapes the content names: a unit quad for widgets, and "quad", "plane", "cube", "sphere" and
// "insideSphere" sized as the content expects (1 unit across; the plane 10). Needs a current
// OpenGL context; main thread only.
#pragma once

#include "host/window/gl.h"

#include <memory>
#include <string>
#include <vector>

class GlMesh {
public:
  struct Vertex {
    float x, y, z, u, v;
  };
  GlMesh(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  void draw() const;

  // (0,0)–(1,1) in x and y, for widget rectangles.
  static std::unique_ptr<GlMesh> unitQuad();
  // A built-in mesh by its content name; null for a name that is none of them (a model file).
  static std::unique_ptr<GlMesh> builtIn(const std::string& name);

private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
};
