// The window's shading programs: positions and texture coordinates through a matrix, a colour,
// optionally multiplied by a texture (RGB, RGBA, or a video picture's YUV planes turned into RGB
// here), and for lit surfaces one directional light plus ambient light on the surface's normal
// (the model matrix takes normals to the world). Texture coordinates are given bottom up (as the
// content's UV rectangles are) and flipped here, since every picture is uploaded top row first.
// Each kind of draw (untextured, RGB, YUV planes; lit or not) has a program of its own with no
// branches: a software renderer runs every side of a branch for every pixel. The setters keep
// their values; prepare(), before each draw, picks the program and gives it the values it has
// not seen yet.
// Needs a current OpenGL context; main thread only.
#pragma once

#include "host/window/gl.h"
#include "host/window/gl_texture.h"

#include <array>
#include <glm/glm.hpp>
#include <string>

class GlShader {
public:
  GlShader();
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  // After another program ran (image effects): the next prepare() selects this shader's again.
  void use();
  void setMatrix(const glm::mat4& mvp);
  void setColor(const glm::vec4& color);
  // None: the colour alone; otherwise a texture bound to unit 0.
  void setTexture(const GlTexture& texture);
  void setUvRect(const glm::vec4& rect);
  void setModel(const glm::mat4& model);
  // Off: colours as they are (widgets, pictures, videos).
  void setLit(bool lit);
  void setLight(const glm::vec3& direction, const glm::vec3& color, const glm::vec3& ambient, const glm::vec3& eye);
  // The program for the texture kind and lighting set, current and up to date; call before each draw.
  void prepare();

private:
  enum Uniform { Mvp, Model, UvRect, Color, YuvToRgb, LightDirection, LightColor, Ambient, Eye, kUniforms };
  struct Value {
    std::array<float, 16> v{};
    bool operator==(const Value&) const = default;
  };
  struct Program {
    GLuint name = 0;
    std::array<GLint, kUniforms> location{};
    std::array<Value, kUniforms> given{}; // what the program holds
    std::array<bool, kUniforms> known{};
  };
  static constexpr int kKinds = 3; // untextured, RGB or RGBA, YUV planes
  void set(Uniform u, const float* data, int count);

  std::array<Program, kKinds * 2> programs_; // by kind, unlit then lit
  std::array<Value, kUniforms> values_{};
  int kind_ = 0;
  bool lit_ = false;
  int current_ = -1;   // the program in use, -1 after another program ran
  int yuvColour_ = -1; // the matrix and range values_[YuvToRgb] holds
};
