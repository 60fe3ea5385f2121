/*
 * Compiles one vertex and one fragment source into six programs, one for each texture kind with
 * and without light, and feeds them their uniforms lazily. The setters write to one table of
 * values shared by all programs, and prepare() turns the kind and lighting last set into a program
 * index and uploads what that program was not given yet. Setters can come in any order, but a
 * change reaches a draw only through a prepare() after it. The texture is the exception:
 * setTexture() binds it at once.
 */
#include "host/window/gl_shader.h"

#include "host/window/gl_program.h"
#include "host/window/yuv_matrix.h"

#include <glm/gtc/type_ptr.hpp>
#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Each program's source starts with its #version line and the TEXTURED (0: none, 1: RGB or RGBA,
// 2: YUV planes) and LIT (0 or 1) choices.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aNormal;
uniform mat4 uMvp;
uniform vec4 uUvRect;
out vec2 vUv;
#if LIT
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vWorld;
#endif
void main() {
  vec2 uv = uUvRect.xy + aUv * uUvRect.zw;
  vUv = vec2(uv.x, 1.0 - uv.y);
#if LIT
  vNormal = mat3(transpose(inverse(uModel))) * aNormal;
  vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
#endif
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// With the 1.0 in yuv, the matrix's fourth column is added as a constant offset. A YUV picture has
// no alpha of its own, so uColor alone sets it. uLightDirection is used as given: its length
// scales the diffuse part.
const char* kFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
#if TEXTURED
uniform sampler2D uTexture; // the picture, or a video picture's Y, U and V as red, green and blue
#endif
#if TEXTURED == 2
uniform mat4 uYuvToRgb;
#endif
#if LIT
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uLightDirection; // where the light shines to
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
#endif
out vec4 fragColor;
void main() {
  vec4 c = uColor;
#if TEXTURED == 1
  c *= texture(uTexture, vUv);
#elif TEXTURED == 2
  vec4 yuv = vec4(texture(uTexture, vUv).rgb, 1.0);
  c.rgb *= clamp((uYuvToRgb * yuv).rgb, 0.0, 1.0);
#endif
#if LIT
  // Both sides of a surface are lit as the side that faces the viewer.
  vec3 n = normalize(vNormal);
  if (dot(n, uEye - vWorld) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  c.rgb *= uAmbient + uLightColor * diffuse;
#endif
  fragColor = c;
}
)";

// In the order of the Uniform enum, whose values index this list. The constructor's assertion
// checks only the count, so a swapped pair would compile and upload values to the wrong uniform.
constexpr const char* kUniformNames[] = {"uMvp",        "uModel",   "uUvRect", "uColor", "uYuvToRgb", "uLightDirection",
                                         "uLightColor", "uAmbient", "uEye"};

} // namespace

GlShader::GlShader() {
  static_assert(std::size(kUniformNames) == kUniforms);
  const char* what = "shader";
  try {
    for (int kind = 0; kind < kKinds; ++kind)
      for (int lit = 0; lit < 2; ++lit) {
        std::string head = "#version 330 core\n#define TEXTURED " + std::to_string(kind) + "\n#define LIT " +
                           std::to_string(lit) + "\n";
        GLuint vs = GlProgram::compile(GL_VERTEX_SHADER, (head + kVertex).c_str(), what);
        GLuint fs = 0;
        try {
          fs = GlProgram::compile(GL_FRAGMENT_SHADER, (head + kFragment).c_str(), what);
        } catch (...) {
          // The outer handler deletes programs only, so the vertex shader has to go here.
          glDeleteShader(vs);
          throw;
        }
        // Kind 2 (YUV) with light is 2 * 2 + 1 = 5; prepare() computes the same index.
        Program& p = programs_[static_cast<size_t>(kind) * 2 + static_cast<size_t>(lit)];
        p.name = GlProgram::link(vs, fs, what);
        // A uniform that a variant does not use, such as uModel without light, gets location -1,
        // which prepare() skips.
        for (int u = 0; u < kUniforms; ++u) p.location[u] = glGetUniformLocation(p.name, kUniformNames[u]);
        glUseProgram(p.name);
        glUniform1i(glGetUniformLocation(p.name, "uTexture"), 0);
      }
  } catch (...) {
    // The destructor does not run when the constructor throws, so the programs linked so far are
    // deleted here.
    for (const Program& p : programs_)
      if (p.name) glDeleteProgram(p.name);
    throw;
  }
  // The whole picture; the table's initial zeros would sample one single point.
  setUvRect({0, 0, 1, 1});
}

GlShader::~GlShader() {
  for (const Program& p : programs_)
    if (p.name) glDeleteProgram(p.name);
}

// Uniform values stay in their program while another one runs, so `given` and `known` remain valid
// and only the selection is forgotten.
void GlShader::use() { current_ = -1; }

void GlShader::set(Uniform u, const float* data, int count) { std::copy(data, data + count, values_[u].v.begin()); }

void GlShader::setMatrix(const glm::mat4& mvp) { set(Mvp, glm::value_ptr(mvp), 16); }
void GlShader::setColor(const glm::vec4& c) { set(Color, glm::value_ptr(c), 4); }
void GlShader::setModel(const glm::mat4& model) { set(Model, glm::value_ptr(model), 16); }
void GlShader::setLit(bool lit) { lit_ = lit; }
void GlShader::setUvRect(const glm::vec4& r) { set(UvRect, glm::value_ptr(r), 4); }

void GlShader::setLight(const glm::vec3& direction, const glm::vec3& color, const glm::vec3& ambient,
                        const glm::vec3& eye) {
  set(LightDirection, glm::value_ptr(direction), 3);
  set(LightColor, glm::value_ptr(color), 3);
  set(Ambient, glm::value_ptr(ambient), 3);
  set(Eye, glm::value_ptr(eye), 3);
}

void GlShader::setTexture(const GlTexture& texture) {
  kind_ = !texture ? 0 : texture.yuv ? 2 : 1;
  if (!texture) return;
  // BT.709 in full range gives 1 | 2 = 3. The initial -1 equals no combination, so the first YUV
  // picture always sets the matrix.
  if (texture.yuv) {
    // The matrix follows the picture; most frames repeat the last one's.
    int colour = (texture.bt709 ? 1 : 0) | (texture.fullRange ? 2 : 0);
    if (colour != yuvColour_) {
      set(YuvToRgb, glm::value_ptr(YuvMatrix::toRgb(texture.bt709, texture.fullRange)), 16);
      yuvColour_ = colour;
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture.name);
}

void GlShader::prepare() {
  int which = kind_ * 2 + (lit_ ? 1 : 0);
  Program& p = programs_[static_cast<size_t>(which)];
  if (which != current_) {
    glUseProgram(p.name);
    current_ = which;
  }
  for (int u = 0; u < kUniforms; ++u) {
    GLint at = p.location[u];
    // Compared per program: a colour changed while another program was in use is still uploaded
    // when this one is next picked.
    if (at < 0 || (p.known[u] && p.given[u] == values_[u])) continue;
    const float* v = values_[u].v.data();
    switch (u) {
    case Mvp:
    case Model:
    case YuvToRgb: glUniformMatrix4fv(at, 1, GL_FALSE, v); break;
    case UvRect:
    case Color: glUniform4fv(at, 1, v); break;
    default: glUniform3fv(at, 1, v); break;
    }
    p.given[u] = values_[u];
    p.known[u] = true;
  }
}
