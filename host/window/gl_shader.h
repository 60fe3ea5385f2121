// The window's one shading program: positions and texture coordinates through a matrix, a
// colour, optionally multiplied by a texture (RGB, RGBA, or a video picture's YUV planes turned
// into RGB here), and for lit surfaces one directional light plus
// ambient light on the surface's normal (the model matrix takes normals to the world). Texture coordinates are given bottom up (as the
// content's UV rectangles are) and flipped here, since every picture is uploaded top row first.
// Needs a current OpenGL context; main thread only.
#pragma once

#include "host/window/gl.h"
#include "host/window/gl_texture.h"

#include <glm/glm.hpp>
#include <string>

class GlShader {
public:
  GlShader();
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  void use() const;
  void setMatrix(const glm::mat4& mvp) const;
  void setColor(const glm::vec4& color) const;
  // None: the colour alone; otherwise a texture bound to unit 0 (planes: luma on 0, U and V on
  // 1 and 2).
  void setTexture(const GlTexture& texture) const;
  void setUvRect(const glm::vec4& rect) const;
  void setModel(const glm::mat4& model) const;
  // Off: colours as they are (widgets, pictures, videos).
  void setLit(bool lit) const;
  void setLight(const glm::vec3& direction, const glm::vec3& color, const glm::vec3& ambient,
                const glm::vec3& eye) const;

private:
  GLuint program_ = 0;
  GLint mvp_ = -1, color_ = -1, textured_ = -1, uvRect_ = -1, sampler_ = -1, yuvToRgb_ = -1;
  mutable int yuvColour_ = -1; // the matrix and range uYuvToRgb holds
  GLint model_ = -1, lit_ = -1, lightDirection_ = -1, lightColor_ = -1, ambient_ = -1, eye_ = -1;
};
