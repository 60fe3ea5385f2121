/*
 * Draws a frame of the scene and its widgets with OpenGL. render() gathers the cameras with their
 * eyes and effects, places the pointer markers, draws meshes and world canvases per eye, either
 * straight into the frame or through the image effects, and lays the window canvases on top in
 * pixels. Widgets end up in quad() and meshes in drawOne(); both go through draw() and share one
 * shader, whose settings carry over from one draw to the next. The scene walks leave their results
 * in members: placed_ must be filled before meshes are collected, and light_ is found anew for
 * each view. Two sets of button ids, swapped at the end of a frame, tell which buttons have just
 * appeared.
 */
#include "host/window/gl_renderer.h"

#include "host/window/camera_view.h"
#include "host/window/text_box.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/pointer_overlay.h"
#include "platform/render/post_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace {

glm::vec4 rgba(const qm::Color& c) { return {c.r, c.g, c.b, c.a}; }

// Where nothing else is drawn: a scene without a camera shows its canvases on white.
constexpr glm::vec4 kNoCameraBackground{1, 1, 1, 1};
constexpr glm::vec4 kFocusColor{1.0f, 0.69f, 0.0f, 1.0f};
constexpr glm::vec4 kDisabledToggle{0.78f, 0.78f, 0.78f, 0.5f};

// Whether the rectangles (x, y, width, height) cover every pixel of a frame of `size` once.
bool tiles(const std::vector<glm::ivec4>& rects, glm::ivec2 size) {
  // Rectangles that lie inside the frame and do not overlap cover it exactly when their areas add
  // up to its area. For a 1920 by 1080 frame, two halves of 960 by 1080 give 2 × 1,036,800 =
  // 2,073,600, so they tile it. The sum is 64 bits wide so that large sizes do not overflow.
  int64_t covered = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    const glm::ivec4& a = rects[i];
    // An empty rectangle, or one reaching past the frame, fails the whole test; its area would
    // otherwise count for pixels that are not covered.
    if (a.z <= 0 || a.w <= 0 || a.x < 0 || a.y < 0 || a.x + a.z > size.x || a.y + a.w > size.y) return false;
    for (size_t j = 0; j < i; ++j) {
      const glm::ivec4& b = rects[j];
      // Strict comparisons: rectangles that merely share an edge, as two eyes side by side do, do
      // not count as overlapping.
      if (a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w) return false;
    }
    covered += int64_t{a.z} * a.w;
  }
  return covered == int64_t{size.x} * size.y;
}

} // namespace

GlRenderer::GlRenderer(const std::filesystem::path& assetsDir) : unitQuad_(GlMesh::unitQuad()), texts_(assetsDir) {
  try {
    // If this throws, effects_ stays null and the renderer still works: render() then collects no
    // effects, and cameras draw straight into the frame.
    effects_ = std::make_unique<GlImageEffects>();
  } catch (const std::exception& e) {
    qm::Log::warning(std::string("No image effects: ") + e.what());
  }
}

GlRenderer::~GlRenderer() = default;

// Looks the shape up by name and builds it on first use. An unknown name is stored as null too, so
// its message is logged once and later calls return null without building again.
const GlMesh* GlRenderer::mesh(const std::string& name) {
  auto it = meshes_.find(name);
  if (it == meshes_.end()) {
    auto m = GlMesh::builtIn(name);
    if (!m) qm::Log::info("No built-in mesh " + name + "; it is not shown");
    it = meshes_.emplace(name, std::move(m)).first;
  }
  return it->second.get();
}

// Rounds outwards to whole pixels so that partly covered edge pixels are kept: x 10.4 with width
// 20.2 becomes 10 to 31, a width of 21. Sizes are held at zero or more because glScissor rejects
// negative ones.
void GlRenderer::scissor(const UiLayout::Letterbox& b) {
  auto x0 = static_cast<GLint>(std::floor(b.x)), y0 = static_cast<GLint>(std::floor(b.y));
  auto x1 = static_cast<GLint>(std::ceil(b.x + b.width)), y1 = static_cast<GLint>(std::ceil(b.y + b.height));
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Stretches the unit quad over the rectangle and draws it with the colour and the given part of
// the texture. Fully transparent or zero-sized rectangles are skipped, which slices() relies on
// for its empty pieces.
void GlRenderer::quad(const glm::mat4& canvasToClip, const qm::Rect& r, const glm::vec4& color,
                      const GlTexture& texture, const glm::vec4& uv, bool textureAlpha) {
  if (color.a <= 0 || r.width == 0 || r.height == 0) return;
  glm::mat4 m = canvasToClip * glm::translate(glm::mat4(1.0f), {r.x, r.y, 0}) *
                glm::scale(glm::mat4(1.0f), {r.width, r.height, 1});
  shader_.setMatrix(m);
  shader_.setColor(color);
  shader_.setTexture(texture);
  shader_.setUvRect(uv);
  // Blending can be left out when neither the colour nor the texture lets anything through; a
  // texture with alpha needs it even under a solid colour.
  draw(*unitQuad_, color.a >= 1.0f && (!texture || !textureAlpha));
}

// Nine-slice drawing: the rectangle and the texture are cut at the borders into 3 × 3 pieces, so
// corners keep their size while edges and centre stretch. spriteSize must be above zero in both
// directions, as it is divided by; drawItem() checks this.
void GlRenderer::slices(const glm::mat4& canvasToClip, const qm::Rect& r, const glm::vec4& color,
                        const GlTexture& texture, const qm::Image& image, glm::vec2 spriteSize, bool textureAlpha) {
  // Borders in canvas units, shrunk together when the rect is smaller than both borders.
  float left = image.border.x, bottom = image.border.y, right = image.border.z, top = image.border.w;
  // Borders of 10 and 10 in a rectangle 15 wide give kx = 15 / 20 = 0.75, so both become 7.5 and
  // the middle column vanishes. Without borders the factor stays 1 and there is no division by
  // zero.
  float kx = left + right > r.width ? r.width / (left + right) : 1,
        ky = bottom + top > r.height ? r.height / (bottom + top) : 1;
  const float xs[4] = {r.x, r.x + left * kx, r.x + r.width - right * kx, r.x + r.width};
  const float ys[4] = {r.y, r.y + bottom * ky, r.y + r.height - top * ky, r.y + r.height};
  // Texture cuts use the unshrunk borders, so a squeezed corner still shows its whole picture: a
  // border of 10 in a sprite 40 wide cuts at u = 0.25.
  const float us[4] = {0, left / spriteSize.x, 1 - right / spriteSize.x, 1};
  const float vs[4] = {0, bottom / spriteSize.y, 1 - top / spriteSize.y, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      quad(canvasToClip, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, color, texture,
           {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, textureAlpha);
}

// Expects blending to be on and leaves it on, so an opaque draw does not change the state for
// whatever follows.
void GlRenderer::draw(const GlMesh& mesh, bool opaque) {
  // Blending reads the frame back; a software renderer pays for that on every opaque surface.
  if (opaque) glDisable(GL_BLEND);
  shader_.prepare();
  mesh.draw();
  if (opaque) glEnable(GL_BLEND);
}

// Four bars of thickness t just outside the rectangle. The horizontal bars include the corners and
// the side bars stop at the rectangle's height, so no bars overlap: around 100 × 50 with t = 5
// they are 110 × 5 and 5 × 50.
void GlRenderer::frame(const glm::mat4& canvasToClip, const qm::Rect& r, float t, const glm::vec4& color) {
  quad(canvasToClip, {r.x - t, r.y - t, r.width + 2 * t, t}, color);
  quad(canvasToClip, {r.x - t, r.y + r.height, r.width + 2 * t, t}, color);
  quad(canvasToClip, {r.x - t, r.y, t, r.height}, color);
  quad(canvasToClip, {r.x + r.width, r.y, t, r.height}, color);
}

void GlRenderer::render(qm::Engine& engine, const UiLayout& layout, glm::ivec2 size, const Marks& marks) {
  shader_.use();
  glViewport(0, 0, size.x, size.y);
  // glClear obeys the scissor, so it must be off for the clear below to reach the whole frame.
  glDisable(GL_SCISSOR_TEST);
  // Spheres are looked at from outside and from inside with the same winding; culling would hide
  // one of the two.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
  // gives 0.5 + 1 × 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  UiLayout::Letterbox area = UiLayout::letterbox(glm::vec2(size), UiLayout::kReference);
  struct CameraDraw {
    qm::Camera* camera;
    std::vector<qm::PostEffect*> effects;
    std::vector<CameraView::Eye> eyes;
  };
  std::vector<CameraDraw> cameras;
  const float eyeSeparation = CameraView::eyeSeparation(engine);
  for (qm::Camera* camera : CameraView::drawing(engine)) {
    CameraDraw& c = cameras.emplace_back(CameraDraw{camera, {}, CameraView::eyes(*camera, area, eyeSeparation)});
    // Effects are listed only when effects_ exists, so a non-empty list further down means that
    // effects_ may be used without a check.
    if (effects_)
      for (auto* e : camera->gameObject().getComponents<qm::PostEffect>())
        if (e->enabled()) c.effects.push_back(e);
  }
  // The frame starts black, unless the first camera's image effects draw every pixel of it: a
  // software renderer fills each cleared pixel, only for the effects to draw it over.
  bool cleared = true;
  if (!cameras.empty() && !cameras.front().effects.empty()) {
    std::vector<glm::ivec4> rects;
    for (const CameraView::Eye& eye : cameras.front().eyes) rects.push_back(GlImageEffects::screenRect(eye.viewport));
    cleared = !tiles(rects, size);
  }
  if (cleared) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_SCISSOR_TEST);

  // With no camera the eye loop does not run, so world canvases are not drawn and the window
  // canvases appear on this background.
  if (cameras.empty()) {
    scissor(area);
    glClearColor(kNoCameraBackground.r, kNoCameraBackground.g, kNoCameraBackground.b, kNoCameraBackground.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Done once, before any eye is drawn, since collectMeshes() looks up the moved markers here for
  // each view. Clearing first drops places, and object pointers, from the last frame.
  placed_.clear();
  placeReticles(engine.root());
  bool first = true;
  for (const CameraDraw& drawn : cameras) {
    qm::Camera* camera = drawn.camera;
    const std::vector<qm::PostEffect*>& effects = drawn.effects;
    const std::vector<CameraView::Eye>& eyes = drawn.eyes;
    if (effects.empty() && !eyes.empty()) {
      // One clear over all the eyes: a clear of part of the frame is drawn pixel by pixel, so a
      // clear per eye would cost a pass each.
      float x0 = eyes[0].viewport.x, y0 = eyes[0].viewport.y;
      float x1 = x0 + eyes[0].viewport.width, y1 = y0 + eyes[0].viewport.height;
      for (const CameraView::Eye& eye : eyes) {
        x0 = std::min(x0, eye.viewport.x);
        y0 = std::min(y0, eye.viewport.y);
        x1 = std::max(x1, eye.viewport.x + eye.viewport.width);
        y1 = std::max(y1, eye.viewport.y + eye.viewport.height);
      }
      // The box spans from the lowest to the highest edge of the eyes, so a gap between them gets
      // the background as well.
      scissor({x0, y0, x1 - x0, y1 - y0});
      glClearColor(camera->backgroundColor.r, camera->backgroundColor.g, camera->backgroundColor.b, 1);
      // A later camera clears depth alone: its surfaces go over the picture of the earlier cameras
      // without being hidden by their depths.
      glClear(first ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    }
    for (const CameraView::Eye& eye : eyes) {
      // Draws the scene for this eye into whichever target is bound. The direct path passes 0
      // because its eyes were cleared together above; an off-screen image has to be cleared here.
      auto drawView = [&](GLbitfield clear) {
        glClearColor(camera->backgroundColor.r, camera->backgroundColor.g, camera->backgroundColor.b, 1);
        if (clear) glClear(clear);
        glm::mat4 vp = eye.projection * eye.view;
        glEnable(GL_DEPTH_TEST);
        // With "less or equal", a surface at exactly the depth of an earlier one is drawn over it,
        // so order decides between surfaces in one plane.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        drawMeshes(engine.root(), eye.view, eye.projection);
        // World canvases lie flat in their plane: later widgets win over earlier ones there.
        glDepthMask(GL_FALSE);
        for (const auto& item : layout.items()) {
          const auto& c = layout.canvases()[static_cast<size_t>(item.canvas)];
          // World widgets get empty marks, so they show neither focus nor a held press; a press
          // still shows through the button's pressedFrames. Their text scale is 1, as they have no
          // window box to scale by.
          if (c.world) drawItem(item, vp * c.model, 1.0f, {});
        }
        // Depth writing must be back on before the next camera or eye, because glClear leaves the
        // depth buffer alone while the mask is off. The depth test goes off so that window widgets
        // are not hidden by the scene.
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
      };
      const auto& v = eye.viewport;
      if (effects.empty()) {
        glViewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
                   static_cast<GLsizei>(v.height));
        scissor(v);
        drawView(0);
      } else {
        // The eye's own image, then through the effects into its area of the frame.
        const bool shown = effects_->drawEye(v, effects, [&] {
          // The effects' passes use other programs, so the scene shader is made current again here
          // and once more after drawEye() returns.
          shader_.use();
          drawView(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        });
        shader_.use();
        if (!shown && !cleared) { // no effect drew the area: black, as the cleared frame has it
          const glm::ivec4 r = GlImageEffects::screenRect(v);
          glScissor(r.x, r.y, r.z, r.w);
          glClearColor(0, 0, 0, 1);
          glClear(GL_COLOR_BUFFER_BIT);
        }
        scissor(v);
      }
    }
    first = false;
  }

  glViewport(0, 0, size.x, size.y);
  // One unit is one pixel, with the origin at the bottom left of the window.
  glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y));
  const UiLayout::Item* focused = nullptr;
  for (const auto& item : layout.items()) {
    const auto& c = layout.canvases()[static_cast<size_t>(item.canvas)];
    if (c.world) continue;
    UiLayout::Letterbox clip = c.box;
    if (item.clip) {
      qm::Rect w = UiLayout::toWindow(c, *item.clip);
      float x0 = std::max(clip.x, w.x), y0 = std::max(clip.y, w.y);
      float x1 = std::min(clip.x + clip.width, w.x + w.width), y1 = std::min(clip.y + clip.height, w.y + w.height);
      // The item's clip is cut down to the canvas box. If they do not meet, the size becomes zero
      // and nothing shows: a box ending at 800 and a clip starting at 900 give -100, held at 0.
      clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0), clip.scale};
    }
    scissor(clip);
    // Canvas units are scaled first and then moved: with scale 1.5 and the box at x = 100, canvas
    // x = 40 lands on pixel 160.
    glm::mat4 toClip = ortho * glm::translate(glm::mat4(1.0f), {c.box.x, c.box.y, 0}) *
                       glm::scale(glm::mat4(1.0f), {c.box.scale, c.box.scale, 1});
    drawItem(item, toClip, c.box.scale, marks);
    if (marks.focus && item.object == marks.focus) focused = &item;
  }
  // Drawn after the other widgets so that none covers it, and without the scissor because the
  // frame lies outside the widget's rectangle and may pass the clip.
  if (focused) {
    const auto& c = layout.canvases()[static_cast<size_t>(focused->canvas)];
    glDisable(GL_SCISSOR_TEST);
    qm::Rect r = UiLayout::toWindow(c, focused->rect);
    // Thickness follows the canvas scale but not below 3 pixels: scale 1 gives 5, scale 0.5 would
    // give 2.5 and is raised to 3.
    float t = std::max(3.0f, 5.0f * c.box.scale);
    frame(ortho, r, t, kFocusColor);
  }
  glDisable(GL_SCISSOR_TEST);
  // This frame's buttons become the record that noteButton() compares with in the next frame, and
  // the old set is emptied for reuse.
  shownButtons_.swap(shownNow_);
  shownNow_.clear();
  textures_.endFrame();
  texts_.endFrame();
  modelMeshes_.endFrame();
}

// Walks the active objects below o depth first, parents before children, and appends what can be
// drawn, so the list is in scene order. The first enabled light met on the way is kept in light_,
// which the caller resets beforehand. An inactive object hides its whole branch.
void GlRenderer::collectMeshes(qm::SceneObject& o, std::vector<MeshDraw>& out) {
  for (auto& child : o.children()) {
    if (!child->activeInHierarchy()) continue;
    if (!light_)
      if (auto* l = child->getComponent<qm::Light>(); l && l->enabled()) light_ = l;
    for (auto* r : child->getComponents<qm::Renderer>()) {
      if (!r->enabled()) continue;
      qm::Material* m = r->drawnMaterial();
      // A pointer marker moved by placeReticles() is drawn at its place for this frame; its
      // transform in the scene stays untouched.
      auto placed = placed_.find(child.get());
      const glm::mat4 world = placed != placed_.end() ? placed->second : child->transform().worldMatrix();
      if (r->model) {
        // A named node is placed by its object alone; a whole model keeps its nodes' places.
        glm::vec4 tint = m ? rgba(m->color) : glm::vec4(1);
        for (const qm::Model::Node* node : r->model.nodes())
          for (const auto& part : node->parts) {
            MeshDraw d;
            d.mesh = &modelMeshes_.get(part.mesh);
            d.model = r->model.node.empty() ? world * node->transform : world;
            d.color = rgba(part.material->color) * tint;
            bool alpha = false;
            d.texture = textures_.get(part.material->mainTexture, &alpha);
            // A part whose texture is not available is left out rather than drawn in its plain
            // colour.
            if (part.material->mainTexture && !d.texture) continue;
            d.lit = part.material->shader == "lit";
            d.blend = d.color.a < 1.0f || alpha || part.material->getFloat("blend") > 0;
            out.push_back(d);
          }
        continue;
      }
      if (!m) continue;
      const GlMesh* shape = mesh(r->mesh);
      if (!shape) continue;
      MeshDraw d;
      bool alpha = false;
      d.texture = textures_.get(m->mainTexture, &alpha);
      if (m->mainTexture && !d.texture) continue; // a picture or video frame that is not there yet
      d.mesh = shape;
      d.model = world;
      d.color = rgba(m->color);
      d.lit = m->shader == "lit";
      d.blend = d.color.a < 1.0f || alpha;
      d.background = m->getFloat("background") > 0;
      out.push_back(d);
    }
    collectMeshes(*child, out);
  }
}

// Moves each enabled pointer's markers along its ray to just before the hit, for this frame only,
// by storing world matrices in placed_. Without a ray origin, a hit or a usable marker, they stay
// where the scene has them.
void GlRenderer::placeReticles(qm::SceneObject& o) {
  for (auto& child : o.children()) {
    if (!child->activeInHierarchy()) continue;
    for (auto* pointer : child->getComponents<qm::PointerOverlay>()) {
      qm::SceneObject* from = pointer->rayOrigin();
      const std::optional<float> hit = pointer->hitDistance();
      if (!pointer->enabled() || !from || !hit) continue;
      glm::vec3 origin = from->transform().position();
      const std::vector<qm::Renderer*> markers = pointer->markers();
      // One factor for every marker and their parts (the reticle's ring), taken from the first:
      // each keeps its place in depth against the others (the indicator behind).
      float factor = 0;
      for (qm::Renderer* r : markers) {
        if (!r || factor > 0) continue;
        float rest = glm::distance(r->gameObject().transform().position(), origin);
        // A marker resting 2 units from the origin with a hit at 10 gives 10 × 0.97 / 2 = 4.85,
        // which puts it at 9.7. Markers practically at the origin are passed over, as the division
        // would blow up.
        if (rest >= 1e-4f) factor = *hit * 0.97f / rest;
      }
      if (factor <= 0) continue;
      // Scaled about the ray's origin: it stays on the ray and as large to the eye, just in
      // front of what the ray hits, so both eyes see it at that depth.
      const glm::mat4 shift = glm::translate(glm::mat4(1.0f), origin) * glm::scale(glm::mat4(1.0f), glm::vec3(factor)) *
                              glm::translate(glm::mat4(1.0f), -origin);
      std::vector<qm::SceneObject*> parts;
      for (qm::Renderer* r : markers)
        if (r) parts.push_back(&r->gameObject());
      while (!parts.empty()) {
        qm::SceneObject* part = parts.back();
        parts.pop_back();
        // Computed from the part's unmoved world matrix, so an object reached twice, as a marker
        // and as a child of one, gets the same place and is not scaled twice.
        placed_[part] = shift * part->transform().worldMatrix();
        for (auto& c : part->children()) parts.push_back(c.get());
      }
    }
    placeReticles(*child);
  }
}

// Collects the scene's surfaces for one view and draws them in three groups: background, opaque,
// see-through.
void GlRenderer::drawMeshes(qm::SceneObject& root, const glm::mat4& view, const glm::mat4& projection) {
  std::vector<MeshDraw> items;
  light_ = nullptr;
  collectMeshes(root, items);
  // The last column of the inverted view matrix is the eye's position in the world.
  const glm::vec3 eye = glm::vec3(glm::inverse(view)[3]);
  if (light_) {
    glm::vec3 direction = glm::normalize(light_->gameObject().transform().forward());
    glm::vec3 color = glm::vec3(light_->color.r, light_->color.g, light_->color.b) * light_->intensity;
    shader_.setLight(direction, color, glm::vec3(light_->ambient.r, light_->ambient.g, light_->ambient.b), eye);
  } else {
    shader_.setLight({0, 0, 1}, glm::vec3(0), glm::vec3(1), eye); // unlit look without a light
  }
  // Background surfaces first, in scene order and writing no depth, so every other surface covers
  // them; then opaque ones, in scene order; then the see-through ones from far to near, without
  // writing depth, so what lies inside or behind them shows through. Nothing has written depth
  // before the background, so it needs no depth test either (a software renderer then skips the
  // depth buffer for it), and an opaque one no blending.
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  for (const MeshDraw& d : items)
    if (d.background) drawOne(d, projection * view, !d.blend);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  std::vector<const MeshDraw*> blended;
  for (const MeshDraw& d : items) {
    if (d.background) continue;
    if (d.blend) {
      blended.push_back(&d);
      continue;
    }
    drawOne(d, projection * view, true);
  }
  // The view looks along negative z, so the smaller value is farther away: -10 is drawn before -2.
  // Distance is taken at the mesh's origin, and the stable sort keeps scene order among equals.
  auto depth = [&](const MeshDraw* d) { return (view * d->model[3]).z; };
  std::stable_sort(blended.begin(), blended.end(),
                   [&](const MeshDraw* a, const MeshDraw* b) { return depth(a) < depth(b); });
  glDepthMask(GL_FALSE);
  for (const MeshDraw* d : blended) drawOne(*d, projection * view, false);
  glDepthMask(GL_TRUE);
  // Widget quads do not set this themselves, so it must be off before they are drawn with the same
  // shader.
  shader_.setLit(false);
}

// Sets each value anew because the shader keeps those of the previous draw; the texture rectangle,
// for one, may be left from a widget's slice.
void GlRenderer::drawOne(const MeshDraw& d, const glm::mat4& viewProjection, bool opaque) {
  shader_.setMatrix(viewProjection * d.model);
  shader_.setModel(d.model);
  shader_.setLit(d.lit);
  shader_.setColor(d.color);
  shader_.setTexture(d.texture);
  shader_.setUvRect({0, 0, 1, 1});
  draw(*d.mesh, opaque);
}

// Records the button as shown and tells whether to draw it pressed. One that was absent in the
// last frame loses its remaining pressedFrames, so a press from before it was hidden does not
// light up when it returns. Drawing it for two eyes does no harm, as the set keeps an id once.
bool GlRenderer::noteButton(qm::Button& button, const Marks& marks) {
  const uint64_t id = button.gameObject().id();
  shownNow_.insert(id);
  if (!shownButtons_.count(id)) button.pressedFrames = 0;
  return button.interactable && (button.pressedFrames > 0 || marks.held == &button.gameObject());
}

// Keeps the button records going without drawing anything, by the same rule and swap as render(),
// so that buttons do not count as newly shown at the next drawn frame.
void GlRenderer::noteShown(qm::Engine& engine, const UiLayout& layout) {
  const bool cameras = !CameraView::drawing(engine).empty(); // world canvases are drawn by cameras
  for (const auto& item : layout.items()) {
    if (layout.canvases()[static_cast<size_t>(item.canvas)].world && !cameras) continue;
    auto* button = item.object->getComponent<qm::Button>();
    if (button && button->enabled()) noteButton(*button, {});
  }
  shownButtons_.swap(shownNow_);
  shownNow_.clear();
}

// Draws a widget's parts from back to front: image, raw image, toggle box, text. The button and
// toggle tints colour the first three; text keeps its own colour.
void GlRenderer::drawItem(const UiLayout::Item& item, const glm::mat4& toClip, float textScale, const Marks& marks) {
  qm::SceneObject& o = *item.object;
  glm::vec4 tint{1, 1, 1, 1};
  bool pressed = false;
  auto* button = o.getComponent<qm::Button>();
  if (button && button->enabled()) {
    pressed = noteButton(*button, marks);
    if (!button->interactable) tint = rgba(button->disabledColor);
    else if (pressed) tint = rgba(button->pressedColor);
    else tint = rgba(button->normalColor);
  }
  auto* toggle = o.getComponent<qm::Toggle>();
  if (toggle && !toggle->interactable) tint *= kDisabledToggle;

  if (auto* image = o.getComponent<qm::Image>(); image && image->enabled()) {
    bool alpha = false;
    // pressed can be true only when there is a button, so button is not read while null.
    const std::shared_ptr<qm::Texture>& sprite =
        pressed && button->pressedSprite ? button->pressedSprite : image->sprite;
    GlTexture tex = textures_.get(sprite, &alpha);
    qm::Rect r = item.rect;
    if (tex && image->sliced() && sprite->width() > 0 && sprite->height() > 0) {
      slices(toClip, r, rgba(image->color) * tint, tex, *image, glm::vec2(sprite->width(), sprite->height()), alpha);
    } else if (tex && image->preserveAspect && sprite->height() > 0 && r.height > 0) {
      // Fits the sprite inside and centres it. A 200 × 100 sprite (aspect 2) in a 300 × 100
      // rectangle becomes 200 wide, moved 50 right; in 100 × 100 it becomes 50 high, moved 25 up.
      float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
      if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) / 2;
        r.width = w;
      } else {
        float h = r.width / aspect;
        r.y += (r.height - h) / 2;
        r.height = h;
      }
    }
    // A sliced image was handled above. With no sprite set, a plain coloured rectangle is drawn;
    // with one whose texture is not available, nothing is.
    if (!(tex && image->sliced()) && (tex || !sprite))
      quad(toClip, r, rgba(image->color) * tint, tex, {0, 0, 1, 1}, alpha);
  }
  if (auto* raw = o.getComponent<qm::RawImage>(); raw && raw->enabled()) {
    bool alpha = false;
    GlTexture tex = textures_.get(raw->texture, &alpha);
    if (tex || !raw->texture) quad(toClip, item.rect, rgba(raw->color) * tint, tex, raw->uvRect, alpha);
  }
  if (item.toggleBox && toggle) drawToggleBox(item, toClip, toggle->isOn, tint);
  if (auto* text = o.getComponent<qm::Text>(); text && text->enabled() && !text->text.empty())
    drawText(item, toClip, textScale);
}

// Dark square, smaller white square inside it to leave an outline, and a blue centre when on. A
// 200 × 50 rectangle gives a side of 35, an inset of 7, and an outline of 2.8.
void GlRenderer::drawToggleBox(const UiLayout::Item& item, const glm::mat4& toClip, bool on, glm::vec4 tint) {
  const qm::Rect& r = item.rect;
  float side = std::min({r.height * 0.7f, r.width, 48.0f});
  qm::Rect box{r.x + side * 0.2f, r.y + (r.height - side) / 2, side, side};
  quad(toClip, box, glm::vec4(0.2f, 0.2f, 0.2f, 1) * tint);
  float t = std::max(2.0f, side * 0.08f);
  quad(toClip, {box.x + t, box.y + t, box.width - 2 * t, box.height - 2 * t}, glm::vec4(1, 1, 1, 1) * tint);
  if (on)
    quad(toClip, {box.x + side * 0.25f, box.y + side * 0.25f, side * 0.5f, side * 0.5f},
         glm::vec4(0.12f, 0.53f, 0.9f, 1) * tint);
}

// The item must have a Text, which drawItem() checks. The text is rasterised at its size in
// pixels, and place() gets the same scale to fit the raster into canvas units. Colour is applied
// by the quad and is not passed to the cache.
void GlRenderer::drawText(const UiLayout::Item& item, const glm::mat4& toClip, float textScale) {
  auto* text = item.object->getComponent<qm::Text>();
  const qm::Rect box = TextBox::inner(*text, item.rect);
  TextCache::Raster raster = texts_.get(text->text, TextBox::pixelSize(*text, textScale), text->bold,
                                        TextBox::wrapWidth(box, textScale), TextBox::align(*text));
  if (!raster.texture) return;
  quad(toClip, TextBox::place(*text, box, {raster.width, raster.height}, textScale), rgba(text->color), raster.texture);
}
