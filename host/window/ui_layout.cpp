/*
 * Flattens the active scene into a list of canvases and a list of items with their rectangles and
 * clips. build() finds and orders the canvases, then visit() walks each tree parent first, handing
 * rectangle, clip and toggle state down by value so siblings do not affect each other. Screen
 * canvases get a letterbox for the window conversions, world canvases a model matrix instead.
 * Items hold raw object pointers and canvas indices, so they are good only until the next build()
 * or until an object goes away.
 */
#include "host/window/ui_layout.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"

#include <algorithm>

namespace {

bool hasDescendantNamed(const qm::SceneObject& o, const std::string& name) {
  for (auto& c : o.children())
    if (c->name() == name || hasDescendantNamed(*c, name)) return true;
  return false;
}

// No clip means unlimited, so a miss must not return none: spans 0 to 100 and 150 to 200 give a
// zero width at 150, which hides everything.
std::optional<qm::Rect> intersect(std::optional<qm::Rect> a, const qm::Rect& b) {
  if (!a) return b;
  float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
  return qm::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void findCanvases(qm::SceneObject& o, std::vector<qm::Canvas*>& out) {
  for (auto& c : o.children()) {
    if (!c->activeInHierarchy()) continue;
    auto* canvas = c->getComponent<qm::Canvas>();
    if (canvas && canvas->enabled()) out.push_back(canvas); // a canvas below it belongs to its tree
    else findCanvases(*c, out);
  }
}

} // namespace

// The smaller ratio fits both sides and the rest is split evenly: a 500x250 reference in a
// 1000x1000 window gets scale 2, size 1000x500 and offset 0, 250.
UiLayout::Letterbox UiLayout::letterbox(glm::vec2 window, glm::vec2 reference) {
  if (reference.x <= 0 || reference.y <= 0) reference = kReference;
  float scale = std::min(window.x / reference.x, window.y / reference.y);
  float w = reference.x * scale, h = reference.y * scale;
  return {(window.x - w) / 2, (window.y - h) / 2, w, h, scale};
}

// Divides by the scale, so it is for screen canvases in a window of non-zero size; build() gives
// world canvases no box.
glm::vec2 UiLayout::toCanvas(const CanvasInfo& c, glm::vec2 p) {
  return {(p.x - c.box.x) / c.box.scale, (p.y - c.box.y) / c.box.scale};
}

glm::vec2 UiLayout::toWindow(const CanvasInfo& c, glm::vec2 p) {
  return {c.box.x + p.x * c.box.scale, c.box.y + p.y * c.box.scale};
}

qm::Rect UiLayout::toWindow(const CanvasInfo& c, const qm::Rect& r) {
  glm::vec2 a = toWindow(c, glm::vec2(r.x, r.y));
  return {a.x, a.y, r.width * c.box.scale, r.height * c.box.scale};
}

void UiLayout::build(qm::Engine& engine, glm::vec2 windowPixels) {
  canvases_.clear();
  items_.clear();
  viewports_.clear();
  std::vector<qm::Canvas*> found;
  findCanvases(engine.root(), found);
  // World canvases come first, then screen ones by rising sortingOrder. The sort is stable, so
  // ties keep their scene order.
  std::stable_sort(found.begin(), found.end(), [](qm::Canvas* a, qm::Canvas* b) {
    bool aw = a->renderMode == qm::RenderMode::WorldSpace, bw = b->renderMode == qm::RenderMode::WorldSpace;
    if (aw != bw) return aw;
    return !aw && a->sortingOrder < b->sortingOrder;
  });
  for (qm::Canvas* canvas : found) {
    CanvasInfo info;
    info.canvas = canvas;
    info.world = canvas->renderMode == qm::RenderMode::WorldSpace;
    qm::SceneObject& o = canvas->gameObject();
    qm::Rect root{0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
    if (info.world) {
      auto* rt = o.getComponent<qm::RectTransform>();
      glm::vec2 size = rt ? rt->sizeDelta : glm::vec2(100, 100), pivot = rt ? rt->pivot : glm::vec2(0.5f);
      // Puts the pivot at the origin, where the model matrix expects it: 200x100 with pivot 0.5,
      // 0.5 starts at -100, -50.
      root = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
      info.model = o.transform().worldMatrix();
    } else {
      info.box = letterbox(windowPixels, canvas->referenceResolution);
    }
    canvases_.push_back(info);
    int index = static_cast<int>(canvases_.size()) - 1;
    items_.push_back({&o, index, root, std::nullopt, false});
    auto* toggle = o.getComponent<qm::Toggle>();
    for (auto& c : o.children()) visit(*c, index, root, std::nullopt, toggle && !toggle->isOn);
  }
}

void UiLayout::visit(qm::SceneObject& o, int canvas, const qm::Rect& parent, std::optional<qm::Rect> clip,
                     bool checkmarkHidden) {
  if (!o.activeInHierarchy()) return;
  // Skips the mark's whole subtree while the nearest toggle above is off.
  if (checkmarkHidden && o.name() == "Checkmark") return;
  auto* rt = o.getComponent<qm::RectTransform>();
  qm::Rect rect = rt && rt->enabled() ? rt->rectIn(parent) : parent;
  Item item{&o, canvas, rect, clip, false};
  if (auto* toggle = o.getComponent<qm::Toggle>()) {
    checkmarkHidden = !toggle->isOn;
    item.toggleBox = !hasDescendantNamed(o, "Checkmark");
  }
  // Added before the clip is narrowed, so a scroll view or viewport is cut only by those above it.
  items_.push_back(item);
  // A scroll view shows its content only inside its viewport (itself when it names none).
  if (auto* scroll = o.getComponent<qm::ScrollRect>(); scroll && scroll->enabled()) {
    // Only noted here; the clip starts when the walk reaches the viewport, leaving the scroll
    // view's other children uncut.
    if (scroll->viewport) viewports_.push_back(&scroll->viewport->gameObject());
    else clip = intersect(clip, rect);
  }
  if (std::find(viewports_.begin(), viewports_.end(), &o) != viewports_.end()) clip = intersect(clip, rect);
  for (auto& c : o.children()) visit(*c, canvas, rect, clip, checkmarkHidden);
}

// Null for an object the last build() left out, such as an inactive one; the pointer is invalid
// after the next build().
const UiLayout::Item* UiLayout::itemOf(const qm::SceneObject* object) const {
  for (auto& i : items_)
    if (i.object == object) return &i;
  return nullptr;
}
