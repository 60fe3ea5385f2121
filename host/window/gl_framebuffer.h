// The off-screen frame the window draws into: colour and depth at the window's pixel size.
// Each frame is copied to the window; a screenshot reads it back, so it does not depend on
// the window being visible. Needs a current OpenGL context; main thread only.
#pragma once

#include "host/window/gl.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

class GlFramebuffer {
public:
  GlFramebuffer() = default;
  ~GlFramebuffer();
  GlFramebuffer(const GlFramebuffer&) = delete;
  GlFramebuffer& operator=(const GlFramebuffer&) = delete;

  // Binds it for drawing, (re)made at this size when needed.
  void bind(glm::ivec2 size);
  glm::ivec2 size() const { return size_; }
  // Copies it to the window's own framebuffer (which stays bound).
  void present() const;
  // RGBA bytes, rows bottom first.
  std::vector<uint8_t> read() const;

private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0, 0};
};
