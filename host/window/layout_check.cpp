#include "host/window/layout_check.h"

#include "host/window/camera_view.h"
#include "host/window/text_box.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kSlack = 1.0f; // rounding of laid-out pixels

bool solid(const qm::SceneObject& o) {
  auto* image = o.getComponent<qm::Image>();
  auto* raw = o.getComponent<qm::RawImage>();
  return (image && image->enabled() && image->color.a > 0) || (raw && raw->enabled() && raw->color.a > 0);
}

bool opaque(const qm::SceneObject& o) {
  auto* image = o.getComponent<qm::Image>();
  return image && image->enabled() && image->color.a >= 0.5f;
}

// A button drawn, or one that takes touches where it lies even when nothing of it is drawn (a
// banner's close button over its red mark): text under it could not be read by a tap.
bool pressable(const qm::SceneObject& o) {
  auto* b = o.getComponent<qm::Button>();
  auto* t = o.getComponent<qm::Toggle>();
  auto* image = o.getComponent<qm::Image>();
  return ((b && b->enabled()) || (t && t->enabled())) && (solid(o) || (image && image->enabled()));
}

// Strict: the walk starts at the parent, so an object is not its own ancestor and callers compare
// for equality separately.
bool isAncestor(const qm::SceneObject* a, const qm::SceneObject* of) {
  for (const qm::SceneObject* p = of->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

// The margin narrows only the left and right sides, while the slack loosens all four. With a
// margin of 8 and a slack of 1, a text 7 units from the side passes and one at 6.5 does not.
bool inside(const qm::Rect& in, const qm::Rect& r, float sideMargin, float slack) {
  return r.x >= in.x + sideMargin - slack && r.x + r.width <= in.x + in.width - sideMargin + slack &&
         r.y >= in.y - slack && r.y + r.height <= in.y + in.height + slack;
}

std::optional<qm::Rect> overlap(const qm::Rect& a, const qm::Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // The shared area must exceed 2 in both directions: a strip 2 wide counts as apart, one 3 wide
  // and 3 high as an overlap.
  if (x1 - x0 <= 2 || y1 - y0 <= 2) return std::nullopt; // touching edges and anti-aliasing
  return qm::Rect{x0, y0, x1 - x0, y1 - y0};
}

std::string size(const qm::Rect& r) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f×%.0f", static_cast<double>(r.width), static_cast<double>(r.height));
  return buf;
}

std::string describe(const qm::SceneObject& o) {
  std::string name = o.path();
  if (auto* t = o.getComponent<qm::Text>(); t && !t->text.empty()) {
    std::string shown = t->text.substr(0, 40);
    while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80)
      shown.pop_back(); // whole characters
    if (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0x80)) shown.pop_back();
    // Keeps each fault on one line.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    name += " \"" + shown + (shown.size() < t->text.size() ? "…" : "") + "\"";
  }
  return name;
}

} // namespace

std::optional<qm::Rect> LayoutCheck::onScreen(const UiLayout::CanvasInfo& c, const qm::Rect& r, bool& partly) const {
  partly = false;
  if (!c.world) {
    qm::Rect w = UiLayout::toWindow(c, r);
    partly = !inside(c.box.width > 0 ? qm::Rect{c.box.x, c.box.y, c.box.width, c.box.height} : w, w, 0, kSlack);
    return w;
  }
  for (qm::Camera* camera : CameraView::drawing(engine_)) {
    // A headset camera is checked through its left eye: both see the same panels.
    auto eyes = CameraView::eyes(*camera, area_);
    if (eyes.empty()) continue;
    const UiLayout::Letterbox& v = eyes.front().viewport;
    glm::vec2 lo{1e9f}, hi{-1e9f};
    bool behind = false;
    for (glm::vec2 corner : {glm::vec2(r.x, r.y), glm::vec2(r.x + r.width, r.y), glm::vec2(r.x, r.y + r.height),
                             glm::vec2(r.x + r.width, r.y + r.height)}) {
      auto p = CameraView::project(*camera, area_, glm::vec3(c.model * glm::vec4(corner, 0, 1)));
      if (!p) {
        behind = true;
        break;
      }
      lo = glm::min(lo, *p);
      hi = glm::max(hi, *p);
    }
    if (behind) continue;
    qm::Rect w{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    qm::Rect view{v.x, v.y, v.width, v.height};
    if (!overlap(view, w)) continue;
    partly = !inside(view, w, 0, kSlack);
    return w;
  }
  return std::nullopt;
}

std::vector<std::string> LayoutCheck::faults(glm::vec2 windowPixels) {
  window_ = windowPixels;
  area_ = UiLayout::letterbox(windowPixels, UiLayout::kReference);
  layout_.build(engine_, windowPixels);
  std::vector<std::string> found;
  std::vector<Shape> shapes;
  for (const UiLayout::Item& item : layout_.items()) {
    const qm::SceneObject& o = *item.object;
    const UiLayout::CanvasInfo& c = layout_.canvases()[static_cast<size_t>(item.canvas)];
    qm::Rect box = item.rect;
    auto* text = o.getComponent<qm::Text>();
    bool isText = text && text->enabled() && !text->text.empty();
    if (isText) {
      // Laid out at the reference size: the window only scales what fits there.
      const qm::Rect inner = TextBox::inner(*text, item.rect);
      FontSet::Extent lines = fonts_.measure(text->text, TextBox::pixelSize(*text, 1.0f), text->bold,
                                             TextBox::wrapWidth(inner, 1.0f), TextBox::align(*text));
      if (lines.size.x == 0) continue;
      qm::Rect raster = TextBox::place(*text, inner, lines.size, 1.0f);
      box = TextBox::ink(*text, inner, lines, 1.0f);
      if (box.width <= 0) continue;
      if (raster.width > inner.width + kSlack || raster.height > inner.height + kSlack)
        found.push_back(describe(o) + ": its lines take " + size(raster) + " in a " + size(inner) + " box");
      // A text a scroll view hides or cuts at its viewport ends there by design, not at its panel.
      const bool cut = item.clip && !inside(*item.clip, box, 0, kSlack);
      for (const qm::SceneObject* p = &o; p && !cut && !p->isSceneRoot(); p = p->parent()) { // its own backing first
        if (!solid(*p)) continue;
        const UiLayout::Item* backing = layout_.itemOf(p);
        if (backing && !inside(backing->rect, box, kMargin, kSlack))
          found.push_back(describe(o) + ": runs into the edge of " + p->path());
        // A world panel (an open banner) is itself in the way of what other canvases draw there.
        if (backing && c.world && p != &o &&
            std::none_of(shapes.begin(), shapes.end(), [&](const Shape& s) { return s.object == p; })) {
          bool partly = false;
          if (auto w = onScreen(c, backing->rect, partly))
            shapes.push_back({p, *w, false, item.canvas, true, false, backing->rect, true});
        }
        break;
      }
    } else if (!pressable(o)) {
      continue;
    }
    if (item.clip) { // in a scroll view: only what its viewport shows
      auto seen = overlap(*item.clip, box);
      if (!seen) continue;
      box = *seen;
    }
    bool partly = false;
    auto w = onScreen(c, box, partly);
    if (!w) continue;
    if (partly) found.push_back(describe(o) + ": partly off the screen");
    shapes.push_back({&o, *w, isText, item.canvas, false, !isText && !solid(o), box, c.world});
  }

  // Later shapes are drawn over earlier ones (world canvases first, then the screen's in order).
  for (size_t b = 0; b < shapes.size(); ++b)
    for (size_t a = 0; a < b; ++a) {
      const Shape &under = shapes[a], &over = shapes[b];
      if (under.object == over.object || isAncestor(under.object, over.object) || isAncestor(over.object, under.object))
        continue;
      // A world panel holds its own canvas's texts and buttons; only others' are in its way.
      if ((under.panel || over.panel) && under.canvas == over.canvas) continue;
      // On one world canvas the canvas's own plane tells, not the bounds of two slanted shapes.
      const bool onePlane = under.world && under.canvas == over.canvas;
      const qm::Rect& u = onePlane ? under.local : under.window;
      const qm::Rect& v = onePlane ? over.local : over.window;
      if (!overlap(u, v)) continue;
      // A button that draws nothing round the mark drawn for it (a banner's ✕) is one control.
      if ((over.bare && inside(v, u, 0, kSlack)) || (under.bare && inside(u, v, 0, kSlack))) continue;
      bool covered = false; // by a panel of the later one's own, drawn between the two
      for (const qm::SceneObject* p = over.object; p && !p->isSceneRoot() && !covered; p = p->parent()) {
        if (isAncestor(p, under.object)) break;
        if (!opaque(*p)) continue;
        const UiLayout::Item* panel = layout_.itemOf(p);
        if (!panel) continue;
        const UiLayout::CanvasInfo& c = layout_.canvases()[static_cast<size_t>(panel->canvas)];
        bool partly = false;
        auto w = onScreen(c, panel->rect, partly);
        covered = w && inside(*w, under.window, 0, kSlack);
      }
      if (!covered) found.push_back(describe(*over.object) + ": over " + describe(*under.object));
    }
  return found;
}
