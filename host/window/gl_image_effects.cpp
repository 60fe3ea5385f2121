#include "host/window/gl_image_effects.h"

#include "host/window/gl_program.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <stdexcept>

namespace {

// A full-screen quad from the vertex index alone (no buffers).
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) != 0 ? 1.0 : 0.0, (gl_VertexID & 2) != 0 ? 1.0 : 0.0);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kCopy = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uSource, vUv).rgb, 1.0); }
)";

// The grid the barrel distortion is drawn with: each eye's place cut into kGridCells × kGridCells
// cells, each corner carrying where it takes the picture from (in the eye, and in the image).
// Each point takes the picture from further out the further it is from the eye's centre, by
// 1 + k r^2 + kcube r^4 (r = 1 at the middle of an edge): straight lines bow outwards, as the
// viewer's lenses then straighten them. What falls outside the eye's picture is black.
const char* kGridVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aInEye;
layout(location = 2) in vec2 aUv;
out vec2 vInEye;
out vec2 vUv;
void main() {
  vInEye = aInEye;
  vUv = aUv;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

const char* kBarrel = R"(#version 330 core
in vec2 vInEye;
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() {
  if (any(lessThan(vInEye, vec2(0.0))) || any(greaterThan(vInEye, vec2(1.0))))
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
  else
    fragColor = vec4(texture(uSource, vUv).rgb, 1.0);
}
)";

// Fine enough that the straight pieces between corners stay within a tenth of a pixel of the
// curve at this strength of distortion on a full-HD eye.
constexpr int kGridCells = 32;

} // namespace

GLuint GlImageEffects::program(const char* vertex, const char* fragment) {
  const char* what = "image effect shader";
  GLuint vs = GlProgram::compile(GL_VERTEX_SHADER, vertex, what);
  GLuint fs = GlProgram::compile(GL_FRAGMENT_SHADER, fragment, what);
  GLuint p = GlProgram::link(vs, fs, what);
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uSource"), 0);
  return p;
}

GlImageEffects::GlImageEffects() {
  copy_ = program(kVertex, kCopy);
  barrel_ = program(kGridVertex, kBarrel);
  glGenVertexArrays(1, &vao_);
  glGenVertexArrays(1, &gridVao_);
  glGenBuffers(1, &gridVbo_);
  glBindVertexArray(gridVao_);
  glBindBuffer(GL_ARRAY_BUFFER, gridVbo_);
  const GLsizei stride = 6 * sizeof(float);
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a * 2 * sizeof(float)));
  }
  glBindVertexArray(0);
}

GlImageEffects::~GlImageEffects() {
  for (Target& t : targets_) release(t);
  if (copy_) glDeleteProgram(copy_);
  if (barrel_) glDeleteProgram(barrel_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (gridVao_) glDeleteVertexArrays(1, &gridVao_);
  if (gridVbo_) glDeleteBuffers(1, &gridVbo_);
}

void GlImageEffects::release(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.texture) glDeleteTextures(1, &t.texture);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

void GlImageEffects::ensure(Target& t, glm::ivec2 size) {
  size = glm::max(size, glm::ivec2(1));
  if (t.fbo && t.size == size) return;
  release(t);
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("eye image is incomplete");
  t.size = size;
}

void GlImageEffects::ensureGrid(float k, float kcube) {
  if (gridVertices_ > 0 && gridPlaces_ == places_ && gridSize_ == imageSize_ && gridK_ == k && gridKcube_ == kcube)
    return;
  std::vector<float> v;
  v.reserve(places_.size() * kGridCells * kGridCells * 6 * 6);
  const glm::vec2 image(imageSize_);
  for (const Place& e : places_) {
    const glm::vec2 origin(e.x, e.y), extent(e.width, e.height);
    auto corner = [&](int i, int j) { // the eye's point -1..1, and where it takes the picture from in the eye (0..1)
      glm::vec2 p = glm::vec2(i, j) / (kGridCells * 0.5f) - 1.0f;
      float r2 = glm::dot(p, p);
      return std::pair{p, (p * (1.0f + k * r2 + kcube * r2 * r2) + 1.0f) * 0.5f};
    };
    for (int j = 0; j < kGridCells; ++j)
      for (int i = 0; i < kGridCells; ++i) {
        std::pair<glm::vec2, glm::vec2> c[4] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
        for (int n : {0, 1, 2, 0, 2, 3}) {
          glm::vec2 position = (origin + (c[n].first * 0.5f + 0.5f) * extent) / image * 2.0f - 1.0f;
          glm::vec2 uv = (origin + c[n].second * extent) / image;
          v.insert(v.end(), {position.x, position.y, c[n].second.x, c[n].second.y, uv.x, uv.y});
        }
      }
  }
  glBindBuffer(GL_ARRAY_BUFFER, gridVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  gridVertices_ = static_cast<GLsizei>(v.size() / 6);
  gridPlaces_ = places_;
  gridSize_ = imageSize_;
  gridK_ = k;
  gridKcube_ = kcube;
}

void GlImageEffects::drawEyes(const std::vector<UiLayout::Letterbox>& eyes, const glm::vec3& background,
                              const std::vector<qm::PostEffect*>& effects,
                              const std::function<void(size_t)>& drawScene) {
  if (eyes.empty()) return;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screenFbo_);
  // The eyes' area in the window, and each eye's whole pixels in the image of that size.
  float x0 = eyes[0].x, y0 = eyes[0].y, x1 = x0 + eyes[0].width, y1 = y0 + eyes[0].height;
  for (const auto& e : eyes) {
    x0 = std::min(x0, e.x);
    y0 = std::min(y0, e.y);
    x1 = std::max(x1, e.x + e.width);
    y1 = std::max(y1, e.y + e.height);
  }
  const int left = static_cast<int>(std::lround(x0)), bottom = static_cast<int>(std::lround(y0));
  screenArea_ = {static_cast<float>(left), static_cast<float>(bottom), 0, 0, eyes[0].scale};
  imageSize_ = glm::max(
      glm::ivec2(static_cast<int>(std::lround(x1)) - left, static_cast<int>(std::lround(y1)) - bottom), glm::ivec2(1));
  screenArea_.width = static_cast<float>(imageSize_.x);
  screenArea_.height = static_cast<float>(imageSize_.y);
  places_.clear();
  for (const auto& e : eyes) {
    int ex = static_cast<int>(std::lround(e.x)) - left, ey = static_cast<int>(std::lround(e.y)) - bottom;
    places_.push_back({ex, ey, static_cast<int>(std::lround(e.x + e.width)) - left - ex,
                       static_cast<int>(std::lround(e.y + e.height)) - bottom - ey});
  }

  ensure(targets_[0], imageSize_);
  glBindFramebuffer(GL_FRAMEBUFFER, targets_[0].fbo);
  // One clear of the whole image: a clear of part of it is drawn as a quad, pixel by pixel.
  glScissor(0, 0, imageSize_.x, imageSize_.y);
  glClearColor(background.r, background.g, background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (size_t i = 0; i < places_.size(); ++i) {
    const Place& e = places_[i];
    glViewport(e.x, e.y, e.width, e.height);
    glScissor(e.x, e.y, e.width, e.height);
    drawScene(i);
  }

  // Each effect reads the last image; the last one draws into the frame.
  qm::RenderImage source{1, targets_[0].size};
  for (size_t i = 0; i < effects.size(); ++i) {
    qm::RenderImage destination{kScreen, imageSize_};
    if (i + 1 < effects.size()) {
      int next = source.id == 1 ? 2 : 1;
      ensure(targets_[next - 1], imageSize_);
      destination = {next, targets_[next - 1].size};
    }
    effects[i]->renderImage(*this, source, destination);
    source = destination;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
}

void GlImageEffects::blit(const qm::RenderImage& source, const qm::RenderImage& destination,
                          const qm::Material* material) {
  if (source.id < 1 || source.id > 2 || destination.id < 0 || destination.id > 2 || source.id == destination.id) {
    qm::Log::error("An image effect drew between images that are not there");
    return;
  }
  const bool barrel = material && material->shader == "barrel";
  if (material && !barrel && warned_.insert(material->shader).second)
    qm::Log::warning("The window has no image shader " + material->shader + "; the image is copied unchanged");
  if (destination.id == kScreen) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
    const auto& v = screenArea_;
    glViewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
               static_cast<GLsizei>(v.height));
    glScissor(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
              static_cast<GLsizei>(v.height));
  } else {
    const Target& t = targets_[destination.id - 1];
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.size.x, t.size.y);
    glScissor(0, 0, t.size.x, t.size.y);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targets_[source.id - 1].texture);
  if (barrel) {
    ensureGrid(material->getFloat("k"), material->getFloat("kcube"));
    glUseProgram(barrel_);
    glBindVertexArray(gridVao_);
    glDrawArrays(GL_TRIANGLES, 0, gridVertices_);
  } else {
    glUseProgram(copy_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  glBindVertexArray(0);
  glEnable(GL_BLEND);
}
