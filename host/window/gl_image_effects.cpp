/*
 * Draws an eye's scene into an off-screen image and passes it through a chain of effects into the
 * frame. drawEye() remembers the bound framebuffer, renders the scene into the first of two
 * targets and calls each effect, which in turn calls blit() on this object to draw from one image
 * to the next. The targets are kept between calls and remade by ensure() when the size changes.
 * All of it, constructor and destructor included, needs the OpenGL context to be current.
 */
#include "host/window/gl_image_effects.h"

#include "host/window/gl_program.h"

#include "platform/core/log.h"

#include <cmath>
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

// Alpha is set to 1, so whatever the scene left in that channel does not reach the destination.
const char* kCopy = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uSource, vUv).rgb, 1.0); }
)";

// Each point takes the picture from further out the further it is from the centre, by
// 1 + k r^2 + kcube r^4 (r = 1 at the middle of an edge): straight lines bow outwards, as
// the viewer's lenses then straighten them. What falls outside the picture is black.
const char* kBarrel = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform float k;
uniform float kcube;
out vec4 fragColor;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float r2 = dot(p, p);
  vec2 uv = (p * (1.0 + k * r2 + kcube * r2 * r2) + 1.0) * 0.5;
  if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
  else
    fragColor = vec4(texture(uSource, uv).rgb, 1.0);
}
)";

} // namespace

GLuint GlImageEffects::program(const char* fragment) {
  const char* what = "image effect shader";
  GLuint vs = GlProgram::compile(GL_VERTEX_SHADER, kVertex, what);
  GLuint fs = GlProgram::compile(GL_FRAGMENT_SHADER, fragment, what);
  GLuint p = GlProgram::link(vs, fs, what);
  // glUniform1i acts on the program in use, hence this call first. Sampler unit 0 is the unit
  // blit() binds its source to.
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uSource"), 0);
  return p;
}

GlImageEffects::GlImageEffects() {
  copy_ = program(kCopy);
  barrel_ = program(kBarrel);
  barrelK_ = glGetUniformLocation(barrel_, "k");
  barrelKcube_ = glGetUniformLocation(barrel_, "kcube");
  // The core profile refuses to draw without a vertex array bound, even though this one has no
  // attributes.
  glGenVertexArrays(1, &vao_);
}

GlImageEffects::~GlImageEffects() {
  for (Target& t : targets_) release(t);
  if (copy_) glDeleteProgram(copy_);
  if (barrel_) glDeleteProgram(barrel_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlImageEffects::release(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.texture) glDeleteTextures(1, &t.texture);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Clearing the names makes a second release harmless and tells ensure() that there is nothing to
  // reuse.
  t = Target{};
}

void GlImageEffects::ensure(Target& t, glm::ivec2 size) {
  // A viewport that rounds to 0 still gets a 1 x 1 image, as a framebuffer without area cannot be
  // complete.
  size = glm::max(size, glm::ivec2(1));
  if (t.fbo && t.size == size) return;
  release(t);
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; this texture has a single level and would count
  // as incomplete without the change.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Sampling at the border repeats the edge pixel instead of blending in the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glGenFramebuffers(1, &t.fbo);
  // The new framebuffer stays bound on return, so callers bind the one they want afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("eye image is incomplete");
  // Recorded once the framebuffer has passed the check.
  t.size = size;
}

glm::ivec4 GlImageEffects::screenRect(const UiLayout::Letterbox& v) {
  // The casts drop the fraction: 12.7 becomes 12.
  return {static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
          static_cast<GLsizei>(v.height)};
}

// Returns whether a blit reached the frame. With an empty effect list the scene stays in the
// off-screen image and the result is false, so the caller has to put the picture on the screen
// some other way.
bool GlImageEffects::drawEye(const UiLayout::Letterbox& viewport, const std::vector<qm::PostEffect*>& effects,
                             const std::function<void()>& drawScene) {
  // Read before ensure() and the target bindings replace it; blit() and the end of this method go
  // back to it.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screenFbo_);
  screenArea_ = viewport;
  screenDrawn_ = false;
  glm::ivec2 size{static_cast<int>(std::lround(viewport.width)), static_cast<int>(std::lround(viewport.height))};
  ensure(targets_[0], size);
  glBindFramebuffer(GL_FRAMEBUFFER, targets_[0].fbo);
  glViewport(0, 0, targets_[0].size.x, targets_[0].size.y);
  // The scissor is set along with the viewport, since a rectangle left from the window could cut
  // off part of the image.
  glScissor(0, 0, targets_[0].size.x, targets_[0].size.y);
  drawScene();

  // Each effect reads the last image; the last one draws into the frame.
  qm::RenderImage source{1, targets_[0].size};
  for (size_t i = 0; i < effects.size(); ++i) {
    qm::RenderImage destination{kScreen, size};
    if (i + 1 < effects.size()) {
      // The two targets take turns. Three effects run 1 to 2, 2 to 1, then 1 to the screen; a
      // single effect goes from 1 straight to the screen.
      int next = source.id == 1 ? 2 : 1;
      ensure(targets_[next - 1], size);
      destination = {next, targets_[next - 1].size};
    }
    effects[i]->renderImage(*this, source, destination);
    source = destination;
  }
  // The framebuffer binding is restored, but viewport and scissor stay as the last drawing set
  // them.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
  return screenDrawn_;
}

void GlImageEffects::blit(const qm::RenderImage& source, const qm::RenderImage& destination,
                          const qm::Material* material) {
  // Source and destination must differ because OpenGL leaves sampling a texture while drawing into
  // it undefined.
  if (source.id < 1 || source.id > 2 || destination.id < 0 || destination.id > 2 || source.id == destination.id) {
    qm::Log::error("An image effect drew between images that are not there");
    return;
  }
  GLuint p = copy_;
  if (material && material->shader == "barrel") {
    p = barrel_;
    glUseProgram(p);
    // With k = 0.2 and kcube = 0, a point 0.5 from the centre reads the picture at 0.5 * (1 + 0.2
    // * 0.25) = 0.525.
    glUniform1f(barrelK_, material->getFloat("k"));
    glUniform1f(barrelKcube_, material->getFloat("kcube"));
  } else if (material && warned_.insert(material->shader).second) {
    qm::Log::warning("The window has no image shader " + material->shader + "; the image is copied unchanged");
  }
  glUseProgram(p);
  if (destination.id == kScreen) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
    const glm::ivec4 r = screenRect(screenArea_);
    glViewport(r.x, r.y, r.z, r.w);
    glScissor(r.x, r.y, r.z, r.w);
    screenDrawn_ = true;
  } else {
    const Target& t = targets_[destination.id - 1];
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.size.x, t.size.y);
    glScissor(0, 0, t.size.x, t.size.y);
  }
  // The quad has to replace the whole destination, so neither old depth values nor blending may
  // take part.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targets_[source.id - 1].texture);
  glBindVertexArray(vao_);
  // Vertex numbers 0 to 3 give the corners (0,0), (1,0), (0,1) and (1,1), which as a strip make
  // the two triangles of the quad.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Blending is on again for later drawing; the depth test remains off, so a scene drawn next has
  // to enable it.
  glEnable(GL_BLEND);
}
