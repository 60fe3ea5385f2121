// Turns the window's mouse, wheel and keyboard into what the application reads, as a phone's
// touch screen and keys would give it:
//  - a left click or tap presses the button (or toggle, or click trigger) under the pointer:
//    down on it, up still on it; the topmost widget under the pointer takes it, as on the phone;
//  - a left drag is one finger (engine input touches with positions and per-frame movement, in
//    window pixels with the origin bottom left) and drags the scroll view under it; while the
//    headset (stereo) view is drawn, a left drag off any scroll view also turns the device
//    orientation, as a right drag does;
//  - Ctrl+wheel and a two-finger trackpad pinch are a pinch; the wheel alone scrolls;
//  - Escape and Backspace are the back key; arrow keys and a right drag turn the device
//    orientation; Tab / Shift+Tab move a visible focus through the shown buttons, Enter or
//    Space presses the focused one.
// Main thread only.
#pragma once

#include "host/window/ui_layout.h"

#include <SDL.h>
#include <cstdint>
#include <glm/glm.hpp>

namespace qm {
class Engine;
class SceneObject;
class ScrollRect;
} // namespace qm

class InputMapper {
public:
  struct Hit {
    qm::SceneObject* target = nullptr;  // the topmost widget or collider under the point
    qm::SceneObject* handler = nullptr; // it or the nearest parent that takes a click
    qm::ScrollRect* scroll = nullptr;   // the nearest scroll view holding it
  };

  explicit InputMapper(qm::Engine& engine) : engine_(engine) {}

  // The window in points (SDL's event coordinates) and in drawable pixels.
  void setWindowSize(glm::ivec2 points, glm::ivec2 pixels);
  // Handles one SDL event against the layout the user sees.
  void handle(const SDL_Event& event, const UiLayout& layout);
  // Before each engine frame: this frame's one-finger touch, if any.
  void beginFrame();

  // What is under a window point (pixels, origin bottom left).
  Hit hitTest(const UiLayout& layout, glm::vec2 windowPixels) const;
  // A window point (pixels) in SDL's event coordinates.
  glm::ivec2 toEventPoint(glm::vec2 windowPixels) const;

  qm::SceneObject* focus() const;
  qm::SceneObject* held() const;
  // The object the last click or Enter pressed (0 for none since the last button down).
  uint64_t lastActivated() const { return lastActivated_; }

private:
  glm::vec2 toPixels(int x, int y) const;
  bool activate(qm::SceneObject& handler);
  void moveFocus(const UiLayout& layout, int step);
  // A shown widget of a screen canvas that a click at the middle of its visible part reaches.
  bool reachable(const UiLayout& layout, const UiLayout::Item& item) const;
  void hover(const UiLayout& layout, glm::vec2 p);
  void pinch(glm::vec2 centre, float distance);

  qm::Engine& engine_;
  glm::vec2 pointsToPixels_{1, 1};
  glm::vec2 windowPixels_{1, 1};
  // The finger (left button).
  bool fingerDown_ = false, beganPending_ = false, endedPending_ = false;
  glm::vec2 finger_{0}, downAt_{0}, reported_{0};
  uint64_t pressed_ = 0; // the handler the button went down on
  bool overPressed_ = false;
  uint64_t scroll_ = 0; // the scroll view a drag may move
  bool scrolling_ = false;
  bool lookingAround_ = false; // this left drag turns the headset view
  float scrollScale_ = 1;      // window pixels per canvas unit of that scroll view
  // The right button turning the device.
  bool turning_ = false;
  glm::vec2 turnFrom_{0};
  uint64_t focus_ = 0;
  uint64_t hovered_ = 0;
  uint64_t lastActivated_ = 0;
};
