#include "host/window/gl_shader.h"

#include "host/window/gl_program.h"
#include "host/window/yuv_matrix.h"

#include <glm/gtc/type_ptr.hpp>
#include <utility>

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform vec4 uUvRect;
out vec2 vUv;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec2 uv = uUvRect.xy + aUv * uUvRect.zw;
  vUv = vec2(uv.x, 1.0 - uv.y);
  vNormal = mat3(transpose(inverse(uModel))) * aNormal;
  vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
  gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vNormal;
in vec3 vWorld;
uniform sampler2D uTexture; // the picture, or a video picture's luma plane
uniform sampler2D uChromaU;
uniform sampler2D uChromaV;
uniform mat4 uYuvToRgb;
uniform vec4 uColor;
uniform int uTextured; // 0: none, 1: RGB or RGBA, 2: YUV planes
uniform int uLit;
uniform vec3 uLightDirection; // where the light shines to
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uTextured == 1) {
    c *= texture(uTexture, vUv);
  } else if (uTextured == 2) {
    vec4 yuv = vec4(texture(uTexture, vUv).r, texture(uChromaU, vUv).r, texture(uChromaV, vUv).r, 1.0);
    c.rgb *= clamp((uYuvToRgb * yuv).rgb, 0.0, 1.0);
  }
  if (uLit != 0) {
    // Both sides of a surface are lit as the side that faces the viewer.
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    c.rgb *= uAmbient + uLightColor * diffuse;
  }
  fragColor = c;
}
)";

} // namespace

GlShader::GlShader() {
  const char* what = "shader";
  GLuint vs = GlProgram::compile(GL_VERTEX_SHADER, kVertex, what);
  GLuint fs = GlProgram::compile(GL_FRAGMENT_SHADER, kFragment, what);
  program_ = GlProgram::link(vs, fs, what);
  const std::pair<GLint*, const char*> uniforms[] = {{&mvp_, "uMvp"},
                                                     {&color_, "uColor"},
                                                     {&textured_, "uTextured"},
                                                     {&uvRect_, "uUvRect"},
                                                     {&sampler_, "uTexture"},
                                                     {&yuvToRgb_, "uYuvToRgb"},
                                                     {&model_, "uModel"},
                                                     {&lit_, "uLit"},
                                                     {&lightDirection_, "uLightDirection"},
                                                     {&lightColor_, "uLightColor"},
                                                     {&ambient_, "uAmbient"},
                                                     {&eye_, "uEye"}};
  for (const auto& [slot, name] : uniforms) *slot = glGetUniformLocation(program_, name);
  glUseProgram(program_);
  glUniform1i(sampler_, 0);
  glUniform1i(glGetUniformLocation(program_, "uChromaU"), 1);
  glUniform1i(glGetUniformLocation(program_, "uChromaV"), 2);
  glUniform4f(uvRect_, 0, 0, 1, 1);
  glUniform1i(lit_, 0);
}

GlShader::~GlShader() {
  if (program_) glDeleteProgram(program_);
}

void GlShader::use() const { glUseProgram(program_); }
void GlShader::setMatrix(const glm::mat4& mvp) const { glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(mvp)); }
void GlShader::setColor(const glm::vec4& c) const { glUniform4f(color_, c.r, c.g, c.b, c.a); }
void GlShader::setModel(const glm::mat4& model) const {
  glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(model));
}
void GlShader::setLit(bool lit) const { glUniform1i(lit_, lit ? 1 : 0); }

void GlShader::setLight(const glm::vec3& direction, const glm::vec3& color, const glm::vec3& ambient,
                        const glm::vec3& eye) const {
  glUniform3f(lightDirection_, direction.x, direction.y, direction.z);
  glUniform3f(lightColor_, color.r, color.g, color.b);
  glUniform3f(ambient_, ambient.r, ambient.g, ambient.b);
  glUniform3f(eye_, eye.x, eye.y, eye.z);
}

void GlShader::setUvRect(const glm::vec4& r) const { glUniform4f(uvRect_, r.x, r.y, r.z, r.w); }

void GlShader::setTexture(const GlTexture& texture) const {
  glUniform1i(textured_, !texture ? 0 : texture.planar() ? 2 : 1);
  if (!texture) return;
  if (texture.planar()) {
    // The matrix follows the picture; most frames repeat the last one's.
    int colour = (texture.bt709 ? 1 : 0) | (texture.fullRange ? 2 : 0);
    if (colour != yuvColour_) {
      glm::mat4 m = YuvMatrix::toRgb(texture.bt709, texture.fullRange);
      glUniformMatrix4fv(yuvToRgb_, 1, GL_FALSE, glm::value_ptr(m));
      yuvColour_ = colour;
    }
    for (int i = 0; i < 2; ++i) {
      glActiveTexture(GL_TEXTURE1 + i);
      glBindTexture(GL_TEXTURE_2D, texture.chroma[i]);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture.name);
}
