// Draws one frame of the engine's scene into the bound framebuffer: each camera's view (in the
// letter-boxed area; two eyes side by side for a stereo camera) of the renderers' meshes — the
// panorama and video spheres, and model nodes lit by the scene's light; background ones (a
// material float "background" above 0: the orbit rings) first, then opaque ones, then
// see-through ones from far to near — and the world-space canvases, passed through the
// camera's image effects when it has any, then the screen-space canvases over everything, then
// the keyboard focus. A gaze pointer's reticle is drawn where its ray hits. Reads the scene only.
// Needs a current OpenGL 3.3 core context; main thread only.
#pragma once

#include "host/window/gl_image_effects.h"
#include "host/window/gl_mesh.h"
#include "host/window/gl_model_meshes.h"
#include "host/window/gl_shader.h"
#include "host/window/text_cache.h"
#include "host/window/texture_cache.h"
#include "host/window/ui_layout.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qm {
class Button;
class Engine;
class Image;
class Light;
struct Color;
} // namespace qm

class GlRenderer {
public:
  // What the input side marks on the widgets.
  struct Marks {
    const qm::SceneObject* focus = nullptr; // drawn with a visible frame
    const qm::SceneObject* held = nullptr;  // a button held down under the pointer
  };

  explicit GlRenderer(const std::filesystem::path& assetsDir);
  ~GlRenderer();

  // Whether camera image effects can run (their passes compiled).
  bool imageEffects() const { return effects_ != nullptr; }

  void render(qm::Engine& engine, const UiLayout& layout, glm::ivec2 size, const Marks& marks);
  // What render() notes of the buttons it draws (which ones are on screen), without drawing:
  // for a layout the user sees but no pixels are needed of.
  void noteShown(qm::Engine& engine, const UiLayout& layout);
  TextureCache& textures() { return textures_; }
  TextCache& texts() { return texts_; }

private:
  // One mesh to draw this frame, with what the shader needs for it.
  struct MeshDraw {
    const GlMesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 color{1};
    GlTexture texture;
    bool lit = false, blend = false;
    bool background = false; // drawn first, writing no depth: whatever comes later covers it
  };
  void collectMeshes(qm::SceneObject& o, std::vector<MeshDraw>& out);
  void drawMeshes(qm::SceneObject& root, const glm::mat4& view, const glm::mat4& projection);
  void drawOne(const MeshDraw& d, const glm::mat4& viewProjection, bool opaque);
  // The gaze reticles moved out along their ray to where it hits, keeping their size in view.
  void placeReticles(qm::SceneObject& o);
  void drawItem(const UiLayout::Item& item, const glm::mat4& canvasToClip, float textScale, const Marks& marks);
  void drawText(const UiLayout::Item& item, const glm::mat4& canvasToClip, float textScale);
  void drawToggleBox(const UiLayout::Item& item, const glm::mat4& canvasToClip, bool on, glm::vec4 tint);
  void quad(const glm::mat4& canvasToClip, const qm::Rect& r, const glm::vec4& color, const GlTexture& texture = {},
            const glm::vec4& uv = {0, 0, 1, 1}, bool textureAlpha = true);
  void frame(const glm::mat4& canvasToClip, const qm::Rect& r, float thickness, const glm::vec4& color);
  // A bordered sprite in nine slices over `r`.
  void slices(const glm::mat4& canvasToClip, const qm::Rect& r, const glm::vec4& color, const GlTexture& texture,
              const qm::Image& image, glm::vec2 spriteSize, bool textureAlpha);
  void draw(const GlMesh& mesh, bool opaque);
  const GlMesh* mesh(const std::string& name);
  void scissor(const UiLayout::Letterbox& box);

  GlShader shader_;
  std::unique_ptr<GlMesh> unitQuad_;
  std::map<std::string, std::unique_ptr<GlMesh>> meshes_;
  GlModelMeshes modelMeshes_;
  const qm::Light* light_ = nullptr; // the first active light, found while collecting meshes
  TextureCache textures_;
  TextCache texts_;
  // Buttons drawn in the last frame: one shown again starts in its normal look, not in a
  // pressed look left over from the press that hid its panel.
  std::set<uint64_t> shownButtons_, shownNow_;
  // Notes a drawn button as shown; the look it is drawn in (pressed or not) is returned.
  bool noteButton(qm::Button& button, const Marks& marks);
  std::unique_ptr<GlImageEffects> effects_;
  std::map<const qm::SceneObject*, glm::mat4> placed_; // world matrices of this frame's reticles
};
