// The window's input path without a window: SDL events as the window receives them, mapped onto
// a laid-out scene — clicks press what is under the pointer, a drag is one finger (or moves a
// scroll view instead of clicking), keys give back, focus and Enter, Ctrl+wheel pinches, and
// arrows and right drags turn the device orientation.
#include "host/device_orientation.h"
#include "host/window/input_mapper.h"
#include "host/window/ui_layout.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"
#include "support/engine_fixture.h"

#include <glm/gtc/quaternion.hpp>

namespace {

// Feeds hand-made SDL events to the mapper and checks what they do to a small scene built in the
// constructor. Positions in the scene count from the canvas centre with y up, while events count
// from the top left with y down, so A at (-300, 0) is clicked at (660, 540). Clicks, focus and
// orientation take effect as soon as an event is handled; touches and the Back key show up once
// frame() has run. The layout is a snapshot, so a test that adds a widget must build it again
// before sending events that depend on it.
class WindowInput : public EngineTest {
protected:
  WindowInput() {
    // The canvas has to come first, because widget() looks it up by path to use it as the parent.
    auto& canvas = engine->createObject("Canvas");
    canvas.addComponent<qm::Canvas>();
    canvas.addComponent<qm::RectTransform>().sizeDelta = {1920, 1080};
    a = button("A", {-300, 0});
    b = button("B", {300, 0});
    disabled = button("Disabled", {0, 300});
    disabled->interactable = false;
    button("Hidden", {0, -200})->gameObject().setActive(false);
    auto& t = widget("T", {0, -300}, {200, 100});
    t.addComponent<qm::Image>();
    toggle = &t.addComponent<qm::Toggle>();
    // A scroll view (400×200 at the right) whose content is a tall list with a button in it.
    auto& s = widget("Scroll", {700, 0}, {400, 200});
    scroll = &s.addComponent<qm::ScrollRect>();
    auto& viewport = engine->createObject("Viewport", &s);
    scroll->viewport = &viewport.addComponent<qm::RectTransform>();
    scroll->viewport->sizeDelta = {400, 200};
    viewport.addComponent<qm::Image>();
    auto& content = engine->createObject("Content", &viewport);
    scroll->content = &content.addComponent<qm::RectTransform>();
    // The content is 1000 tall in a viewport of 200, which leaves 800 to scroll.
    scroll->content->sizeDelta = {400, 1000};
    scroll->vertical = true;
    scroll->horizontal = false;
    // Without inertia the content stays where the drag leaves it, so its offset can be compared
    // exactly.
    scroll->inertia = false;
    auto& item = engine->createObject("Item", &content);
    // The button fills the whole content, so a press in the viewport lands on it at any scroll
    // position; clicking and dragging really compete here.
    item.addComponent<qm::RectTransform>().sizeDelta = {400, 1000};
    item.addComponent<qm::Image>();
    inList = &item.addComponent<qm::Button>();
    frames(1);
    // Both sizes equal the canvas size, so one scene unit is one window pixel and expected values
    // need no scaling.
    mapper.setWindowSize({1920, 1080}, {1920, 1080});
    layout.build(*engine, {1920, 1080});
    // The orientation is shared by the whole process, so it is reset here and again in the
    // destructor to keep tests independent of their order.
    DeviceOrientation::reset();
  }
  ~WindowInput() override {
    DeviceOrientation::reset();
    // The modifier state belongs to SDL, not to the fixture; a Ctrl left set would reach the tests
    // that run later in the same process.
    SDL_SetModState(KMOD_NONE);
  }

  qm::SceneObject& widget(const char* name, glm::vec2 at, glm::vec2 size) {
    auto& o = engine->createObject(name, engine->find("/Canvas"));
    auto& rt = o.addComponent<qm::RectTransform>();
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return o;
  }
  // The engine owns the button; the pointer is for looking at it and is valid as long as its
  // object lives.
  qm::Button* button(const char* name, glm::vec2 at) {
    auto& o = widget(name, at, {200, 100});
    o.addComponent<qm::Image>();
    return &o.addComponent<qm::Button>();
  }

  // SDL's coordinates: origin top left.
  void mouse(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    // Zeroing leaves the relative motion and the button state of motion events at 0, so the mapper
    // has to work from the absolute positions and from the presses it has seen.
    SDL_Event e{};
    e.type = type;
    // The event is a union, so only the member that belongs to the type is filled; which has no
    // effect on a motion.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = which;
      e.button.x = x;
      e.button.y = y;
    }
    mapper.handle(e, layout);
  }
  void click(int x, int y) {
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEBUTTONUP, x, y);
  }
  void key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    mapper.handle(e, layout);
  }
  // One engine frame with the mapper's touches.
  const std::vector<qm::Touch>& frame() {
    // The mapper hands over its touches before the engine's frame, so that this frame already sees
    // them. The returned list changes with the next frame, which is why tests copy it.
    mapper.beginFrame();
    engine->frame(0.02f);
    return engine->input.touches();
  }

  qm::Button *a = nullptr, *b = nullptr, *disabled = nullptr, *inList = nullptr;
  qm::Toggle* toggle = nullptr;
  qm::ScrollRect* scroll = nullptr;
  UiLayout layout;
  InputMapper mapper{*engine};
};

TEST_F(WindowInput, AClickPressesWhatIsUnderThePointerWhenItGoesUpThere) {
  click(660, 540); // A's centre
  EXPECT_EQ(mapper.lastActivated(), a->gameObject().id());
  EXPECT_GT(a->pressedFrames, 0);
  EXPECT_EQ(b->pressedFrames, 0);

  // The first click left this above zero, so it is cleared before the second half looks for new
  // presses.
  a->pressedFrames = 0;
  mouse(SDL_MOUSEBUTTONDOWN, 660, 540);
  mouse(SDL_MOUSEMOTION, 1260, 540);
  EXPECT_EQ(mapper.held(), nullptr) << "the pressed look goes when the pointer leaves the button";
  mouse(SDL_MOUSEBUTTONUP, 1260, 540); // up on B: neither is pressed
  EXPECT_EQ(a->pressedFrames + b->pressedFrames, 0);

  click(960, 240); // the disabled button
  click(960, 740); // where the hidden one would be
  click(100, 100); // nothing there
  // Zero means nothing was activated: A's id from the first click does not outlast presses that
  // activate nothing.
  EXPECT_EQ(mapper.lastActivated(), 0u);
  click(960, 840);
  EXPECT_TRUE(toggle->isOn);
}

TEST_F(WindowInput, ALeftDragIsOneFingerInWindowPixelsFromTheBottomLeft) {
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  auto t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, qm::TouchPhase::Began);
  // The height is turned round: 1080 - 100 = 980.
  EXPECT_EQ(t[0].position, glm::vec2(100, 980));
  mouse(SDL_MOUSEMOTION, 120, 95);
  mouse(SDL_MOUSEMOTION, 130, 90);
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, qm::TouchPhase::Moved);
  EXPECT_EQ(t[0].deltaPosition, glm::vec2(30, 10)) << "both motions of the frame, y up";
  EXPECT_EQ(frame()[0].phase, qm::TouchPhase::Stationary);
  mouse(SDL_MOUSEBUTTONUP, 130, 90);
  t = frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, qm::TouchPhase::Ended);
  EXPECT_TRUE(frame().empty());

  // Down and up between two frames still begin and end the touch.
  click(100, 100);
  // Both events came before this frame, yet the end is held back to the next one, so a quick tap
  // is seen in two phases.
  EXPECT_EQ(frame().at(0).phase, qm::TouchPhase::Began);
  EXPECT_EQ(frame().at(0).phase, qm::TouchPhase::Ended);
}

TEST_F(WindowInput, ADragInAScrollViewMovesItsContentInsteadOfClicking) {
  mouse(SDL_MOUSEBUTTONDOWN, 1660, 540);
  mouse(SDL_MOUSEMOTION, 1660, 500); // 40 px up: past the drag threshold
  mouse(SDL_MOUSEMOTION, 1660, 440);
  EXPECT_TRUE(scroll->dragging());
  mouse(SDL_MOUSEBUTTONUP, 1660, 440);
  // The full 100 px from 540 to 440 count, including the first 40 that turned the press into a
  // drag.
  EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 100.0f);
  EXPECT_FALSE(scroll->dragging());
  EXPECT_EQ(inList->pressedFrames, 0);
  click(1660, 540);
  EXPECT_GT(inList->pressedFrames, 0) << "a click without a drag still presses the button in the list";

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1; // up: back toward the start
  mapper.handle(wheel, layout);
  // At 100 there is room to scroll back, so an unchanged offset shows that the wheel was not
  // applied.
  EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.y, 100.0f)
      << "the wheel scrolls what is under the mouse; it is not over the list";
}

TEST_F(WindowInput, KeysGiveBackAndMoveAVisibleFocusThroughTheShownButtons) {
  key(SDLK_ESCAPE);
  frame();
  EXPECT_TRUE(engine->input.getKeyDown(qm::Key::Back));
  frame();
  EXPECT_FALSE(engine->input.getKeyDown(qm::Key::Back));
  key(SDLK_BACKSPACE);
  frame();
  EXPECT_TRUE(engine->input.getKeyDown(qm::Key::Back));

  // In layout order: A, B, the toggle, the list's button; the disabled and hidden ones are skipped.
  std::vector<qm::SceneObject*> seen;
  // Four widgets can take the focus, so the fifth Tab shows that it wraps round to A.
  for (int i = 0; i < 5; ++i) {
    key(SDLK_TAB);
    seen.push_back(mapper.focus());
  }
  std::vector<qm::SceneObject*> order = {&a->gameObject(), &b->gameObject(), &toggle->gameObject(),
                                         &inList->gameObject(), &a->gameObject()};
  EXPECT_EQ(seen, order);
  key(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(mapper.focus(), &inList->gameObject());
  // One more step back goes from the list's button to the toggle, which Enter then switches as a
  // click would.
  key(SDLK_TAB, KMOD_LSHIFT);
  key(SDLK_RETURN);
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(a->pressedFrames + b->pressedFrames, 0);
}

// A pop-up's backdrop over the left part of the screen: the button under it takes neither the
// focus, nor Enter when it had the focus before, nor a click; the ones beside it still do.
TEST_F(WindowInput, APanelOverAButtonKeepsTheFocusAndTheClickFromIt) {
  key(SDLK_TAB);
  ASSERT_EQ(mapper.focus(), &a->gameObject()); // focused before the pop-up came
  // The panel spans x 0 to 920 at full height. A (560 to 760) is wholly under it; the toggle (860
  // to 1060) loses its left edge but not its centre, and can still take the focus below.
  widget("Backdrop", {-500, 0}, {920, 1080}).addComponent<qm::Image>();
  layout.build(*engine, {1920, 1080});
  key(SDLK_RETURN);
  EXPECT_EQ(mapper.lastActivated(), 0u);

  std::vector<qm::SceneObject*> seen;
  for (int i = 0; i < 4; ++i) {
    key(SDLK_TAB);
    seen.push_back(mapper.focus());
  }
  std::vector<qm::SceneObject*> order = {&b->gameObject(), &toggle->gameObject(), &inList->gameObject(),
                                         &b->gameObject()};
  EXPECT_EQ(seen, order);
  click(660, 540); // A's middle
  EXPECT_EQ(mapper.lastActivated(), 0u);
}

TEST_F(WindowInput, CtrlWheelIsATwoFingerPinch) {
  // SDL's wheel event has no modifier field, so Ctrl is set in SDL's own state, unlike in key(),
  // where it travels with the event.
  SDL_SetModState(KMOD_LCTRL);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  mapper.handle(wheel, layout);
  auto first = frame();
  ASSERT_EQ(first.size(), 2u);
  // Starting end at start makes the difference 0 if no further touches were queued, so the check
  // below then fails.
  float start = glm::distance(first[0].position, first[1].position), end = start;
  // The pinch is spread over several frames; the loop drains them and requires both fingers in
  // each.
  while (engine->input.hasQueuedTouches()) {
    auto t = frame();
    ASSERT_EQ(t.size(), 2u);
    end = glm::distance(t[0].position, t[1].position);
  }
  EXPECT_FLOAT_EQ(end - start, 80.0f) << "two notches up: fingers 80 px further apart";
}

TEST_F(WindowInput, ArrowsAndARightDragTurnTheDeviceOrientation) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The limit
  // allows about half a degree, well below the 5° of one key press.
  auto same = [](glm::quat p, glm::quat q) { return std::abs(glm::dot(p, q)) > 1 - 1e-5f; };
  key(SDLK_LEFT);
  EXPECT_TRUE(same(DeviceOrientation::current(), glm::angleAxis(glm::radians(5.0f), glm::vec3(0, 1, 0))));
  // Right cancels the turn to the left, so what remains is the 5° from the up key.
  key(SDLK_RIGHT);
  key(SDLK_UP);
  EXPECT_TRUE(same(DeviceOrientation::current(), glm::angleAxis(glm::radians(5.0f), glm::vec3(1, 0, 0))));
  DeviceOrientation::reset();
  mouse(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_BUTTON_RIGHT);
  mouse(SDL_MOUSEMOTION, 540, 500);
  mouse(SDL_MOUSEBUTTONUP, 540, 500, SDL_BUTTON_RIGHT);
  // At the drag's rate of 10° for 40 px, these 360 px would add 90° if the button still counted as
  // held.
  mouse(SDL_MOUSEMOTION, 900, 500); // no longer held: no turn
  EXPECT_TRUE(same(DeviceOrientation::current(), glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0))))
      << "40 px to the right turns the view 10° right";
  EXPECT_TRUE(frame().empty()) << "the right button is no finger";
}

TEST_F(WindowInput, ALeftDragTurnsTheHeadsetViewButOnlyThere) {
  auto same = [](glm::quat p, glm::quat q) { return std::abs(glm::dot(p, q)) > 1 - 1e-5f; };
  auto drag = [&](int x, int y, int dx) {
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEMOTION, x + dx, y);
    mouse(SDL_MOUSEBUTTONUP, x + dx, y);
  };
  drag(100, 100, 40);
  EXPECT_TRUE(same(DeviceOrientation::current(), glm::quat(1, 0, 0, 0))) << "no headset view: a drag is a finger only";

  auto& rig = engine->createObject("CameraVR");
  // The stereo camera counts from the next drag on, without a new layout or a frame in between.
  rig.addComponent<qm::Camera>().stereo = true;
  drag(100, 100, 40);
  EXPECT_TRUE(same(DeviceOrientation::current(), glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0))))
      << "40 px to the right turns the headset view 10° right, as a right drag does";
  const float before = scroll->content->anchoredPosition.y;
  mouse(SDL_MOUSEBUTTONDOWN, 1660, 540);
  mouse(SDL_MOUSEMOTION, 1660, 440);
  mouse(SDL_MOUSEBUTTONUP, 1660, 440);
  EXPECT_NE(scroll->content->anchoredPosition.y, before) << "a scroll view under the pointer still scrolls";
  // The orientation is not reset after the drag before, so the same 10° means this one added
  // nothing.
  EXPECT_TRUE(same(DeviceOrientation::current(), glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0))))
      << "and the view does not turn";
}

} // namespace
