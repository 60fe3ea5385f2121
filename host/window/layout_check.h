// What a child would see as a broken layout in the scene as it is shown now, one line per fault:
//  - a text whose lines do not fit its box (taller or wider than it), wherever a scroll view has it;
//  - a text that reaches the side edges of the panel or button behind it (closer than kMargin),
//    unless a scroll view's viewport hides or cuts it;
//  - a text or button over another one where nothing opaque of the later one covers the earlier
//    (a pop-up's panel over a menu is fine, two labels on top of each other are not); a button
//    that draws nothing still counts where it takes touches, and the panel behind a world
//    canvas's text (an open banner) counts against what other canvases draw over it;
//  - a text or button partly off the screen.
// Screen canvases are laid out at their reference size; world canvases (the banners around the
// viewer, the headset mode's panels) are seen through the drawing cameras (a headset camera
// through its left eye), and a widget wholly out of view there is simply not seen. Texts are laid out in the FontSet's fonts exactly as drawn.
// Main thread only.
#pragma once

#include "host/window/font_set.h"
#include "host/window/ui_layout.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace qm {
class Engine;
}

class LayoutCheck {
public:
  static constexpr float kMargin = 8.0f; // reference pixels

  LayoutCheck(qm::Engine& engine, FontSet& fonts) : engine_(engine), fonts_(fonts) {}
  std::vector<std::string> faults(glm::vec2 windowPixels = UiLayout::kReference);

private:
  struct Shape {
    const qm::SceneObject* object = nullptr;
    qm::Rect window; // window pixels, origin bottom left
    bool text = false;
    int canvas = 0;
    bool panel = false; // the backing of a world canvas's text
    bool bare = false;  // a button that draws nothing
    qm::Rect local;     // in its canvas's units
    bool world = false;
  };
  // A rectangle of a canvas in window pixels; none for a world one out of view or behind.
  std::optional<qm::Rect> onScreen(const UiLayout::CanvasInfo& c, const qm::Rect& r, bool& partly) const;

  qm::Engine& engine_;
  FontSet& fonts_;
  UiLayout layout_;
  UiLayout::Letterbox area_;
  glm::vec2 window_{0};
};
