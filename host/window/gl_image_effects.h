// Runs a camera's image effects in the window: each eye is drawn into an off-screen image, then
// handed through the camera's enabled PostEffects, the last drawing into the eye's area of the
// frame. Implements the effects' ImageBlit with full-screen passes: a plain copy, or the shader
// the material names ("barrel": radial barrel distortion by "k" and "kcube"). A material naming
// any other shader is copied unchanged, with one warning. Needs a current OpenGL 3.3 core
// context; main thread only.
#pragma once

#include "host/window/gl.h"
#include "host/window/ui_layout.h"
#include "platform/render/post_effect.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class GlImageEffects : public qm::ImageBlit {
public:
  GlImageEffects();
  ~GlImageEffects() override;
  GlImageEffects(const GlImageEffects&) = delete;
  GlImageEffects& operator=(const GlImageEffects&) = delete;

  // Draws one eye: `drawScene` into an off-screen image of the viewport's size, then that image
  // through `effects` into `viewport` of the framebuffer bound on entry (bound again on return).
  // True when an effect drew that area of the frame (every pixel of screenRect(viewport)).
  bool drawEye(const UiLayout::Letterbox& viewport, const std::vector<qm::PostEffect*>& effects,
               const std::function<void()>& drawScene);
  // The pixels of the frame an eye's last effect draws: x, y, width, height.
  static glm::ivec4 screenRect(const UiLayout::Letterbox& viewport);

  void blit(const qm::RenderImage& source, const qm::RenderImage& destination, const qm::Material* material) override;

private:
  struct Target {
    GLuint fbo = 0, texture = 0, depth = 0;
    glm::ivec2 size{0, 0};
  };
  static constexpr int kScreen = 0;
  void ensure(Target& t, glm::ivec2 size);
  static void release(Target& t);
  static GLuint program(const char* fragment);

  Target targets_[2];
  GLuint copy_ = 0, barrel_ = 0, vao_ = 0;
  GLint barrelK_ = -1, barrelKcube_ = -1;
  GLint screenFbo_ = 0;
  UiLayout::Letterbox screenArea_{};
  bool screenDrawn_ = false;
  std::set<std::string> warned_;
};
