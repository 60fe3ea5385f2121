/*
 * Turns SDL mouse, wheel, gesture and key events into widget actions, engine input and turns of
 * the simulated device. handle() acts on widgets at once and tracks the left button as a finger,
 * which beginFrame() then reports to the engine as a touch. Presses, hovering, wheel scrolling and
 * keyboard focus all go through hitTest(), so they agree on which widget is in front. Widgets are
 * remembered between events by id and looked up again, since one may be gone by then. Positions
 * are window pixels counted from the bottom left, so setWindowSize() has to come before the
 * events.
 */
#include "host/window/input_mapper.h"

#include "host/device_orientation.h"
#include "host/window/camera_view.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

#include <glm/gtc/matrix_transform.hpp>
#include <algorithm>
#include <limits>

namespace {

constexpr float kDragThreshold = 8.0f;   // window pixels before a press becomes a drag
constexpr float kTurnPerPixel = 0.25f;   // degrees of device turn per pixel of right drag
constexpr float kTurnPerKey = 5.0f;      // degrees per arrow key press
constexpr float kPinchPerNotch = 40.0f;  // pixels of finger distance per wheel notch
constexpr float kScrollPerNotch = 60.0f; // canvas units per wheel notch

// Whether a button or toggle is interactable does not matter here: one that is not still takes the
// hit, so the click does not pass to what lies behind it.
bool takesClick(const qm::SceneObject& o) {
  auto* b = o.getComponent<qm::Button>();
  auto* t = o.getComponent<qm::Toggle>();
  auto* e = o.getComponent<qm::EventTrigger>();
  return (b && b->enabled()) || (t && t->enabled()) || (e && e->enabled());
}

// Widgets that stop the pointer, as graphics and handlers do on the phone.
bool catchesPointer(const qm::SceneObject& o) {
  auto* i = o.getComponent<qm::Image>();
  auto* r = o.getComponent<qm::RawImage>();
  auto* t = o.getComponent<qm::Text>();
  auto* s = o.getComponent<qm::ScrollRect>();
  return (i && i->enabled()) || (r && r->enabled()) || (t && t->enabled() && !t->text.empty()) || (s && s->enabled()) ||
         takesClick(o);
}

// Walks up from the widget hit to the nearest click taker and the nearest scroll view, which may
// be different objects: a label in a button in a list gives the button as handler and the list as
// scroll. `stopAt` itself is still looked at; with null the walk ends below the scene root.
InputMapper::Hit resolve(qm::SceneObject* target, const qm::SceneObject* stopAt) {
  InputMapper::Hit hit;
  hit.target = target;
  for (qm::SceneObject* o = target; o && !o->isSceneRoot(); o = o->parent()) {
    if (!hit.handler && takesClick(*o)) hit.handler = o;
    if (!hit.scroll)
      if (auto* s = o->getComponent<qm::ScrollRect>(); s && s->enabled()) hit.scroll = s;
    if (o == stopAt) break;
  }
  return hit;
}

// The headset view is drawn: a stereo camera is among the drawing ones.
bool headsetShown(qm::Engine& engine) {
  for (const qm::Camera* cam : CameraView::drawing(engine))
    if (cam->stereo) return true;
  return false;
}

// Stricter than takesClick(): the widget must be interactable, and an event trigger alone gets no
// focus.
bool focusable(const qm::SceneObject& o) {
  auto* b = o.getComponent<qm::Button>();
  auto* t = o.getComponent<qm::Toggle>();
  return (b && b->enabled() && b->interactable) || (t && t->enabled() && t->interactable);
}

} // namespace

void InputMapper::setWindowSize(glm::ivec2 points, glm::ivec2 pixels) {
  // A window of 800x600 points with 1600x1200 pixels gives a factor of 2. A size of zero keeps the
  // last factor, which avoids a division by zero.
  if (points.x > 0 && points.y > 0) pointsToPixels_ = glm::vec2(pixels) / glm::vec2(points);
  windowPixels_ = glm::vec2(pixels);
}

glm::vec2 InputMapper::toPixels(int x, int y) const {
  // SDL counts y from the top: with 1200 pixels of height and a factor of 2, y = 100 becomes 1200
  // - 200 = 1000.
  return {static_cast<float>(x) * pointsToPixels_.x, windowPixels_.y - static_cast<float>(y) * pointsToPixels_.y};
}

glm::ivec2 InputMapper::toEventPoint(glm::vec2 p) const {
  return {static_cast<int>(p.x / pointsToPixels_.x), static_cast<int>((windowPixels_.y - p.y) / pointsToPixels_.y)};
}

qm::SceneObject* InputMapper::focus() const { return focus_ ? engine_.findById(focus_) : nullptr; }

qm::SceneObject* InputMapper::held() const {
  // Nothing counts as held while the pointer has strayed off the pressed widget or the press has
  // become a scroll.
  return pressed_ && overPressed_ && !scrolling_ ? engine_.findById(pressed_) : nullptr;
}

// Screen canvases come first, since they are drawn over everything, then the cameras from the last
// drawn to the first. Both lists are walked backwards so that what is drawn later is hit first.
InputMapper::Hit InputMapper::hitTest(const UiLayout& layout, glm::vec2 p) const {
  const auto& items = layout.items();
  const auto& canvases = layout.canvases();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const auto& c = canvases[static_cast<size_t>(it->canvas)];
    if (c.world || !it->object->activeInHierarchy()) continue;
    glm::vec2 q = UiLayout::toCanvas(c, p);
    // A widget that catches the pointer ends the search even when nothing on it takes clicks; this
    // is how a plain panel shields the buttons below it.
    if (!it->rect.contains(q) || (it->clip && !it->clip->contains(q)) || !catchesPointer(*it->object)) continue;
    return resolve(it->object, &c.canvas->gameObject());
  }
  UiLayout::Letterbox box = UiLayout::letterbox(windowPixels_, UiLayout::kReference);
  auto cameras = CameraView::drawing(engine_);
  for (auto cam = cameras.rbegin(); cam != cameras.rend(); ++cam) {
    auto ray = CameraView::ray(**cam, box, p);
    if (!ray) continue;
    // World canvases: the nearest widget plane the ray crosses.
    float best = std::numeric_limits<float>::infinity();
    Hit found;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const auto& c = canvases[static_cast<size_t>(it->canvas)];
      if (!c.world || !it->object->activeInHierarchy() || !catchesPointer(*it->object)) continue;
      // In the canvas's own space its widgets lie in the plane z = 0, so the ray meets them at t =
      // -o.z / d.z: from z = -10 with a step of 2 that is t = 5. The distance is then measured in
      // the world, where canvases of different scale and the physics hit can be compared.
      glm::mat4 inv = glm::inverse(c.model);
      glm::vec3 o = inv * glm::vec4(ray->origin, 1), d = inv * glm::vec4(ray->direction, 0);
      // A ray almost parallel to the canvas would divide by nearly zero.
      if (std::abs(d.z) < 1e-6f) continue;
      float t = -o.z / d.z;
      if (t <= 0) continue;
      glm::vec3 local = o + d * t;
      glm::vec3 world = c.model * glm::vec4(local, 1);
      float distance = glm::length(world - ray->origin);
      // Widgets of one canvas lie at the same distance up to rounding. The margin keeps the one
      // found first, which is the one drawn last.
      if (distance < best - 1e-4f && it->rect.contains({local.x, local.y})) {
        best = distance;
        found = resolve(it->object, &c.canvas->gameObject());
      }
    }
    auto physical = qm::Physics::raycast(engine_, *ray);
    // Without a widget `best` is infinite, so a physics hit at any finite distance wins; at equal
    // distance the widget does.
    if (physical && physical->distance < best) return resolve(physical->object, nullptr);
    if (found.target) return found;
  }
  return {};
}

bool InputMapper::activate(qm::SceneObject& o) {
  // `done` stands on the right of each || so that the call before it always runs. An enabled
  // button hides a toggle on the same object, while an event trigger gets its click in addition to
  // either.
  bool done = false;
  if (auto* b = o.getComponent<qm::Button>(); b && b->enabled()) done = b->press() || done;
  else if (auto* t = o.getComponent<qm::Toggle>(); t && t->enabled()) done = t->press() || done;
  if (auto* e = o.getComponent<qm::EventTrigger>(); e && e->enabled())
    done = e->raise(qm::PointerEvent::PointerClick) || done;
  if (done) lastActivated_ = o.id();
  return done;
}

void InputMapper::pinch(glm::vec2 centre, float distance) { engine_.input.queuePinch(centre, distance, 2); }

void InputMapper::hover(const UiLayout& layout, glm::vec2 p) {
  Hit hit = hitTest(layout, p);
  uint64_t now = 0;
  // Only handlers with an event trigger count, so moving from one onto a plain button raises the
  // exit and no enter.
  if (hit.handler && hit.handler->getComponent<qm::EventTrigger>()) now = hit.handler->id();
  if (now == hovered_) return;
  if (auto* old = hovered_ ? engine_.findById(hovered_) : nullptr)
    if (auto* e = old->getComponent<qm::EventTrigger>()) e->raise(qm::PointerEvent::PointerExit);
  hovered_ = now;
  if (hit.handler && now) hit.handler->getComponent<qm::EventTrigger>()->raise(qm::PointerEvent::PointerEnter);
}

bool InputMapper::reachable(const UiLayout& layout, const UiLayout::Item& item) const {
  const auto& c = layout.canvases()[static_cast<size_t>(item.canvas)];
  if (c.world || !item.object->activeInHierarchy()) return false;
  // What a finger could reach: not under a pop-up, and in a scroll view only what its viewport shows.
  qm::Rect r = item.rect;
  if (item.clip) {
    float x0 = std::max(r.x, item.clip->x), y0 = std::max(r.y, item.clip->y);
    float x1 = std::min(r.x + r.width, item.clip->x + item.clip->width),
          y1 = std::min(r.y + r.height, item.clip->y + item.clip->height);
    // Scrolled wholly out of its viewport.
    if (x1 <= x0 || y1 <= y0) return false;
    r = {x0, y0, x1 - x0, y1 - y0};
  }
  // Probes the centre of the visible part: an item from y = 0 to 100 in a viewport starting at 60
  // is tested at 80.
  return hitTest(layout, UiLayout::toWindow(c, glm::vec2(r.x + r.width / 2, r.y + r.height / 2))).handler ==
         item.object;
}

void InputMapper::moveFocus(const UiLayout& layout, int step) {
  // A pop-up over a button keeps the focus from it as it keeps the clicks.
  std::vector<qm::SceneObject*> shown;
  for (const auto& item : layout.items())
    if (focusable(*item.object) && reachable(layout, item)) shown.push_back(item.object);
  if (shown.empty()) {
    focus_ = 0;
    return;
  }
  auto at = std::find(shown.begin(), shown.end(), focus());
  long n = static_cast<long>(shown.size());
  // Adding n keeps the remainder from going negative: of three widgets, one step back from the
  // first is (0 - 1 + 3) % 3 = 2, the last. Without a current focus, a step forward starts at the
  // first widget and a step back at the last.
  long i = at == shown.end() ? (step > 0 ? 0 : n - 1) : ((at - shown.begin()) + step + n) % n;
  focus_ = shown[static_cast<size_t>(i)]->id();
}

void InputMapper::handle(const SDL_Event& ev, const UiLayout& layout) {
  switch (ev.type) {
  case SDL_MOUSEBUTTONDOWN: {
    glm::vec2 p = toPixels(ev.button.x, ev.button.y);
    if (ev.button.button == SDL_BUTTON_RIGHT) {
      turning_ = true;
      turnFrom_ = p;
    }
    if (ev.button.button != SDL_BUTTON_LEFT) break;
    fingerDown_ = beganPending_ = true;
    endedPending_ = false;
    // All three start at the same point, so neither the drag distance nor the first reported
    // movement contains a jump from the previous press.
    finger_ = downAt_ = reported_ = p;
    lastActivated_ = 0;
    focus_ = 0; // the keyboard focus shows until the pointer is used
    Hit hit = hitTest(layout, p);
    pressed_ = hit.handler ? hit.handler->id() : 0;
    overPressed_ = pressed_ != 0;
    scroll_ = hit.scroll ? hit.scroll->gameObject().id() : 0;
    scrolling_ = false;
    // In the headset view nothing is pressed by the mouse: a left drag looks around instead.
    lookingAround_ = !hit.scroll && headsetShown(engine_);
    // Turns window pixels into the canvas units that drag() gets: at a box scale of 2, a movement
    // of 30 pixels scrolls 15 units. World canvases keep 1.
    scrollScale_ = 1;
    if (hit.scroll)
      if (const auto* item = layout.itemOf(&hit.scroll->gameObject()))
        if (!layout.canvases()[static_cast<size_t>(item->canvas)].world)
          scrollScale_ = layout.canvases()[static_cast<size_t>(item->canvas)].box.scale;
    if (hit.handler)
      if (auto* e = hit.handler->getComponent<qm::EventTrigger>(); e && e->enabled())
        e->raise(qm::PointerEvent::PointerDown);
    break;
  }
  case SDL_MOUSEMOTION: {
    glm::vec2 p = toPixels(ev.motion.x, ev.motion.y);
    if (turning_) {
      glm::vec2 d = p - turnFrom_;
      turnFrom_ = p;
      // Dragging 40 pixels to the right turns by -10 degrees.
      DeviceOrientation::turn(-d.x * kTurnPerPixel, d.y * kTurnPerPixel);
    }
    if (!fingerDown_) {
      hover(layout, p);
      break;
    }
    glm::vec2 step = p - finger_;
    finger_ = p;
    if (lookingAround_) DeviceOrientation::turn(-step.x * kTurnPerPixel, step.y * kTurnPerPixel);
    auto* scrollObject = scroll_ ? engine_.findById(scroll_) : nullptr;
    auto* scroll = scrollObject ? scrollObject->getComponent<qm::ScrollRect>() : nullptr;
    if (scroll && !scrolling_ && glm::length(p - downAt_) > kDragThreshold) {
      scrolling_ = true;
      scroll->beginDrag(p);
      // The movement held back below the threshold is made up for here: after 5 pixels and then 5
      // more, the first drag gets all 10.
      step = p - downAt_;
    }
    if (scroll && scrolling_) scroll->drag(step / scrollScale_);
    if (pressed_) {
      Hit hit = hitTest(layout, p);
      // Tested again on each movement, so coming back onto the widget before the release makes it
      // count as pressed again.
      overPressed_ = hit.handler && hit.handler->id() == pressed_;
    }
    break;
  }
  case SDL_MOUSEBUTTONUP: {
    glm::vec2 p = toPixels(ev.button.x, ev.button.y);
    if (ev.button.button == SDL_BUTTON_RIGHT) turning_ = false;
    if (ev.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
    finger_ = p;
    fingerDown_ = false;
    endedPending_ = true;
    auto* pressedObject = pressed_ ? engine_.findById(pressed_) : nullptr;
    // A press that became a scroll clicks nothing, even if it ends on the widget where it began.
    if (scrolling_) {
      if (auto* o = scroll_ ? engine_.findById(scroll_) : nullptr)
        if (auto* s = o->getComponent<qm::ScrollRect>()) s->endDrag(p);
    } else if (pressedObject) {
      // Tested before PointerUp is raised, so a handler that moves or hides widgets cannot change
      // where the click lands. PointerUp comes wherever the button is released, the click only
      // over the pressed widget.
      Hit hit = hitTest(layout, p);
      if (auto* e = pressedObject->getComponent<qm::EventTrigger>(); e && e->enabled())
        e->raise(qm::PointerEvent::PointerUp);
      if (hit.handler == pressedObject) activate(*pressedObject);
    }
    pressed_ = scroll_ = 0;
    scrolling_ = overPressed_ = lookingAround_ = false;
    break;
  }
  case SDL_MOUSEWHEEL: {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    glm::vec2 p = toPixels(mx, my);
    // preciseY carries the fractions of smooth wheels and touchpads; the whole notches serve when
    // it is zero.
    float notches = ev.wheel.preciseY != 0 ? ev.wheel.preciseY : static_cast<float>(ev.wheel.y);
    if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    if (SDL_GetModState() & KMOD_CTRL) {
      pinch(p, notches * kPinchPerNotch);
    } else if (auto* scroll = hitTest(layout, p).scroll) {
      // Acts like a finger: one notch up drags 60 units down. A view that does not scroll
      // vertically is moved sideways instead.
      scroll->drag(scroll->vertical ? glm::vec2(0, -notches * kScrollPerNotch)
                                    : glm::vec2(notches * kScrollPerNotch, 0));
    }
    break;
  }
  case SDL_MULTIGESTURE:
    if (ev.mgesture.numFingers == 2 && ev.mgesture.dDist != 0) {
      // SDL gives gesture positions as fractions of the window, from the top. The change in
      // distance is scaled by the diagonal: 0.1 in a window of 1600x1200, whose diagonal is 2000,
      // makes 200 pixels.
      glm::vec2 centre{ev.mgesture.x * windowPixels_.x, (1 - ev.mgesture.y) * windowPixels_.y};
      pinch(centre, ev.mgesture.dDist * glm::length(windowPixels_));
    }
    break;
  case SDL_KEYDOWN: {
    SDL_Keycode k = ev.key.keysym.sym;
    bool shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
    if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
      // Holding the key sends Back once, while the arrow keys below use the repeats to keep
      // turning.
      if (!ev.key.repeat) engine_.input.queueKeyDown(qm::Key::Back);
    } else if (k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN) {
      float yaw = k == SDLK_LEFT ? kTurnPerKey : k == SDLK_RIGHT ? -kTurnPerKey : 0;
      float pitch = k == SDLK_UP ? kTurnPerKey : k == SDLK_DOWN ? -kTurnPerKey : 0;
      DeviceOrientation::turn(yaw, pitch);
      engine_.input.queueKeyDown(k == SDLK_LEFT    ? qm::Key::Left
                                 : k == SDLK_RIGHT ? qm::Key::Right
                                 : k == SDLK_UP    ? qm::Key::Up
                                                   : qm::Key::Down);
    } else if (k == SDLK_TAB) {
      moveFocus(layout, shift ? -1 : 1);
      engine_.input.queueKeyDown(qm::Key::Tab);
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) {
      // Space presses the focused widget too, but is not reported as Enter.
      if (k != SDLK_SPACE) engine_.input.queueKeyDown(qm::Key::Enter);
      const UiLayout::Item* item = focus() ? layout.itemOf(focus()) : nullptr;
      if (item && !ev.key.repeat && reachable(layout, *item)) { // a pop-up shown since over it: not pressed
        lastActivated_ = 0;
        activate(*item->object);
      }
    }
    break;
  }
  default: break;
  }
}

// Reports at most one touch, with id 0, per call. Began is sent before the button's present state
// is looked at, so a press and release between two frames still arrive as Began and, in the next
// frame, Ended.
void InputMapper::beginFrame() {
  std::vector<qm::Touch> touches;
  if (beganPending_) {
    touches.push_back({0, finger_, {0, 0}, qm::TouchPhase::Began});
    beganPending_ = false;
    reported_ = finger_;
  } else if (fingerDown_) {
    // Measured from the last reported position, so several motion events between two frames add up
    // to one movement.
    glm::vec2 d = finger_ - reported_;
    touches.push_back({0, finger_, d, d == glm::vec2(0) ? qm::TouchPhase::Stationary : qm::TouchPhase::Moved});
    reported_ = finger_;
  } else if (endedPending_) {
    touches.push_back({0, finger_, finger_ - reported_, qm::TouchPhase::Ended});
    endedPending_ = false;
  }
  // Set even when empty, so that the last frame's touch does not linger.
  engine_.input.setLiveTouches(std::move(touches));
}
