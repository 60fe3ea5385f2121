/*
 * Folds the state a frame is drawn from into one 64-bit number. of() feeds in the window size, the
 * marked objects, the canvases and the widgets in layout order, then scene() walks the object tree
 * for cameras, lights and renderers, all through one Digest. The order of the calls is part of the
 * result. A property that drawing newly reads has to be added here as well, or a frame where it
 * alone changed keeps the old number.
 */
#include "host/window/frame_signature.h"

#include "host/window/ui_layout.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/render/video_textures.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace {

// FNV-1a over the bytes of each value, in the order given.
class Digest {
public:
  void bytes(const void* data, size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      // The exclusive-or comes before the multiplication, so each byte's effect spreads over the
      // following steps and the same bytes in another order generally give another result.
      h_ ^= p[i];
      h_ *= 1099511628211ull;
    }
  }
  // Takes the raw bytes, so it suits plain values without padding. A std::string would contribute
  // its internals instead of its characters and belongs in text(). Floats count by their bits: 0.0
  // and -0.0 differ.
  template <class T> void value(const T& v) {
    static_assert(!std::is_pointer_v<T>, "a pointer goes in through identity()");
    bytes(&v, sizeof v);
  }
  // Which object it is, not what it holds.
  void identity(const void* p) { bytes(&p, sizeof p); }
  void text(const std::string& s) {
    // The length goes first to keep neighbouring texts apart: without it "ab", "c" and "a", "bc"
    // would feed the same bytes.
    value(s.size());
    bytes(s.data(), s.size());
  }
  void color(const qm::Color& c) { value(glm::vec4(c.r, c.g, c.b, c.a)); }
  // The address tells one texture from another, the version tells new contents in the same
  // texture. A null pointer is digested too, so a picture that appears or goes away changes the
  // result.
  void texture(const std::shared_ptr<qm::Texture>& t) {
    identity(t.get());
    if (!t) return;
    value(t->version());
    // A video frame lives in the plugin's texture under the external name.
    if (t->nativeName != 0)
      if (auto frame = VideoTextures::find(t->nativeName)) value(frame->version());
  }
  uint64_t result() const { return h_; }

private:
  uint64_t h_ = 14695981039346656037ull;
};

// Inactive objects are skipped with everything below them, while a disabled component on an active
// object still goes in together with its flag.
void scene(const qm::SceneObject& o, Digest& d) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    for (auto* cam : c->getComponents<qm::Camera>()) {
      d.value(cam->enabled());
      d.value(c->transform().worldMatrix());
      d.value(glm::vec4(cam->fieldOfView, cam->nearClipPlane, cam->farClipPlane, static_cast<float>(cam->depth)));
      d.value(cam->stereo);
      d.color(cam->backgroundColor);
    }
    for (auto* l : c->getComponents<qm::Light>()) {
      d.value(l->enabled());
      d.value(c->transform().worldMatrix());
      d.color(l->color);
      d.value(l->intensity);
      d.color(l->ambient);
    }
    for (auto* r : c->getComponents<qm::Renderer>()) {
      d.value(r->enabled());
      d.text(r->mesh);
      // Presence alone goes in, so the digest changes when a model arrives or is removed.
      d.value(r->model.model.get() != nullptr);
      d.text(r->model.node);
      d.value(c->transform().worldMatrix());
      if (const qm::Material* m = r->drawnMaterial()) {
        d.text(m->shader);
        d.color(m->color);
        d.texture(m->mainTexture);
        // Name and value go in together, so the same number under another name counts as a change.
        for (const auto& [name, v] : m->floats) {
          d.text(name);
          d.value(v);
        }
      }
    }
    scene(*c, d);
  }
}

} // namespace

uint64_t FrameSignature::of(qm::Engine& engine, const UiLayout& layout, glm::ivec2 size, const qm::SceneObject* focus,
                            const qm::SceneObject* held) {
  Digest d;
  d.value(size);
  d.identity(focus);
  d.identity(held);
  for (const auto& c : layout.canvases()) {
    d.value(c.world);
    d.value(c.model);
  }
  for (const UiLayout::Item& item : layout.items()) {
    // The item's object is dereferenced, so the layout must not outlive the objects it lists.
    const qm::SceneObject& o = *item.object;
    d.identity(&o);
    d.value(item.canvas);
    d.value(glm::vec4(item.rect.x, item.rect.y, item.rect.width, item.rect.height));
    // The flag separates an item without a clip from one with a clip, whatever bytes follow.
    d.value(item.clip.has_value());
    if (item.clip) d.value(glm::vec4(item.clip->x, item.clip->y, item.clip->width, item.clip->height));
    if (auto* b = o.getComponent<qm::Button>()) {
      d.value(b->enabled());
      d.value(b->interactable);
      // Reduced to pressed or not: a count going from 3 to 2 leaves the digest as it was, from 1
      // to 0 changes it.
      d.value(b->pressedFrames > 0);
      d.color(b->normalColor);
      d.color(b->pressedColor);
      d.color(b->disabledColor);
    }
    if (auto* t = o.getComponent<qm::Toggle>()) {
      d.value(t->isOn);
      d.value(t->interactable);
    }
    if (auto* i = o.getComponent<qm::Image>()) {
      d.value(i->enabled());
      d.color(i->color);
      d.texture(i->sprite);
      d.value(i->preserveAspect);
    }
    if (auto* r = o.getComponent<qm::RawImage>()) {
      d.value(r->enabled());
      // For a picture the tint, the texture with its version and the part shown each count, so a
      // new video frame alone is enough to change the result.
      d.color(r->color);
      d.texture(r->texture);
      d.value(r->uvRect);
    }
    if (auto* t = o.getComponent<qm::Text>()) {
      d.value(t->enabled());
      d.text(t->text);
      d.color(t->color);
      d.value(t->fontSize);
      d.value(t->bold);
      d.value(t->alignment);
    }
  }
  scene(engine.root(), d);
  return d.result();
}
