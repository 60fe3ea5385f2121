// Runs a camera's image effects in the window: the camera's eyes are drawn side by side into one
// off-screen image the size they are shown at, then that image is handed once through the
// camera's enabled PostEffects, the last drawing into the eyes' area of the frame. Implements the
// effects' ImageBlit: a plain copy, or the shader the material names ("barrel": radial barrel
// distortion of each eye by "k" and "kcube", drawn as a grid bent at its corners so each pixel
// only reads the image once). A material naming any other shader is copied unchanged, with one
// warning. The images and the grid are kept from frame to frame and made again only when the
// eyes' size or the distortion changes. Needs a current OpenGL 3.3 core context; main thread only.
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

  // Draws a camera's eyes (window pixels): the off-screen image cleared to `background` (and its
  // depth), `drawScene(i)` for each eye with the viewport and scissor on its place in the image,
  // then that image through `effects` into the eyes' places in the framebuffer bound on entry
  // (bound again on return).
  void drawEyes(const std::vector<UiLayout::Letterbox>& eyes, const glm::vec3& background,
                const std::vector<qm::PostEffect*>& effects, const std::function<void(size_t)>& drawScene);

  void blit(const qm::RenderImage& source, const qm::RenderImage& destination, const qm::Material* material) override;

private:
  struct Target {
    GLuint fbo = 0, texture = 0, depth = 0;
    glm::ivec2 size{0, 0};
  };
  struct Place { // an eye's pixels in the off-screen image
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Place&) const = default;
  };
  static constexpr int kScreen = 0;
  void ensure(Target& t, glm::ivec2 size);
  static void release(Target& t);
  static GLuint program(const char* vertex, const char* fragment);
  void ensureGrid(float k, float kcube);

  Target targets_[2];
  GLuint copy_ = 0, barrel_ = 0, vao_ = 0;
  GLuint gridVao_ = 0, gridVbo_ = 0;
  GLsizei gridVertices_ = 0;
  std::vector<Place> gridPlaces_;
  glm::ivec2 gridSize_{0, 0};
  float gridK_ = 0, gridKcube_ = 0;
  GLint screenFbo_ = 0;
  UiLayout::Letterbox screenArea_{};
  glm::ivec2 imageSize_{0, 0};
  std::vector<Place> places_;
  std::set<std::string> warned_;
};
