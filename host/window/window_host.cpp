/*
 * Owns the SDL window and GL context and drives the application inside them. open() makes both,
 * run() starts the application and then either plays a script or loops at the display's pace, and
 * both ways go through frame(): events, engine, sound, drawing. Events are hit-tested against the
 * layout of the last layOut(), which is the picture the user was reacting to. Pointer clicks from
 * scripts are queued as SDL events, so they take the same route as real ones.
 */
#include "host/window/window_host.h"

#include "host/app_host.h"
#include "host/device_orientation.h"
#include "host/gaze_aim.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "host/window/audio_mixer.h"
#include "host/window/camera_view.h"
#include "host/window/frame_signature.h"
#include "host/window/gl_framebuffer.h"
#include "host/window/gl_renderer.h"
#include "host/window/input_mapper.h"
#include "host/window/png_writer.h"
#include "host/window/ui_layout.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/video_textures.h"
#include "platform/scene/scene_error.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/toggle.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// QM_WINDOW_SIZE=WxH chooses the size; otherwise 1920×1080 where the screen has room for it (or
// off-screen), else the largest 16:9 size within nine tenths of the screen.
glm::ivec2 windowSize() {
  // Text that does not parse, or a side outside 64 to 16384, is ignored and the automatic choice
  // below applies.
  if (const char* s = std::getenv("QM_WINDOW_SIZE")) {
    int w = 0, h = 0;
    if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 16384 && h <= 16384) return {w, h};
  }
  // Preset to full size, so that a failed query of the bounds leads to 1920x1080.
  SDL_Rect usable{0, 0, 1920, 1080};
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string(driver) == "offscreen") return {1920, 1080};
  SDL_GetDisplayUsableBounds(0, &usable);
  if (usable.w >= 1920 && usable.h >= 1080) return {1920, 1080};
  // A usable area of 1366x768 gives min(0.6403, 0.64), so 1228x691; the floor of 320x180 keeps the
  // window usable on tiny screens.
  float scale = std::min(usable.w * 0.9f / 1920.0f, usable.h * 0.9f / 1080.0f);
  return {std::max(320, static_cast<int>(1920 * scale)), std::max(180, static_cast<int>(1080 * scale))};
}

} // namespace

qm::Result<std::unique_ptr<WindowHost>> WindowHost::open() {
  // SDL would otherwise fall back to its off-screen driver; drawing without a display is only
  // done when asked for (SDL_VIDEODRIVER=offscreen), as screenshots in CI may want.
  bool asked = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    return qm::fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return qm::fail(SDL_GetError());
  }
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // DISPLAY may be set and yet unreachable, in which case SDL can settle for a driver that shows
  // nothing; unless that was asked for, it counts as failure.
  if (!asked && (driver == "offscreen" || driver == "dummy")) {
    std::string why = "the display cannot be opened";
    SDL_Quit();
    return qm::fail(why);
  }
  // SDL reads these attributes when the window and context are created, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  glm::ivec2 size = windowSize();
  SDL_Window* window = SDL_CreateWindow("Quillmere 360", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    // The message is copied first because SDL owns the string and the clean-up calls may change
    // it.
    std::string why = SDL_GetError();
    SDL_Quit();
    return qm::fail(why);
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::string why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return qm::fail(why);
  }
  // Missing text support is no reason to refuse the window: the application runs on, only without
  // labels.
  if (TTF_Init() != 0) qm::Log::warning(std::string("No text: ") + TTF_GetError());
  // The constructor is private, which rules out make_unique. From here on the host owns window and
  // context, and its destructor releases them.
  return std::unique_ptr<WindowHost>(new WindowHost(window, context));
}

WindowHost::WindowHost(SDL_Window* window, void* context) : window_(window), context_(context) {
  // SDL keeps the screen awake while a window is open; here that follows the application.
  SDL_EnableScreenSaver();
}

// Tears down in dependency order: users of the scene and of GL first, then the application, and
// the context, window and SDL last.
WindowHost::~WindowHost() {
  // The output is registered globally, so it is withdrawn only if it is still this host's own;
  // another one set since then stays.
  if (audio_ && qm::AudioOutput::current() == audio_) qm::AudioOutput::setCurrent(nullptr);
  audio_.reset();
  input_.reset();
  // GL objects go while their context is still current; then the scene.
  renderer_.reset();
  target_.reset();
  app_.reset();
  VideoTextures::setPlanesWanted(false);
  if (TTF_WasInit()) TTF_Quit();
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// Order matters here: the sound output and display source are in place before the application
// starts, and the renderer comes after it because it needs the engine's asset path. Failures up to
// that point return 2; after it the code is the script's, or 0 for an unscripted run.
int WindowHost::run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  // The renderer turns video pictures from YUV into RGB itself: players hand it their planes.
  VideoTextures::setPlanesWanted(true);
  audio_ = std::make_shared<AudioMixer>();
  qm::AudioOutput::setCurrent(audio_);
  app_ = std::make_unique<AppHost>(options);
  // Captures the window pointer by value, so the callback does not depend on this host object.
  app_->setDisplaySource([window = window_] {
    DisplayMetricsValues d;
    SDL_GL_GetDrawableSize(window, &d.widthPixels, &d.heightPixels);
    // A display index of -1 (unknown) is raised to 0, the first display. Both axes fall back
    // together, so a display reporting only one of them does not end up with mismatched densities.
    float horizontal = 0, vertical = 0;
    // Displays that do not say (Xvfb among them) count as a desktop monitor's 96 dpi.
    if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(window)), nullptr, &horizontal, &vertical) != 0 ||
        !(horizontal > 0) || !(vertical > 0))
      horizontal = vertical = 96;
    d.xdpi = horizontal;
    d.ydpi = vertical;
    return d;
  });
  try {
    app_->start();
  } catch (const qm::SceneError& e) {
    err << "quillmere: bad scene: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "quillmere: cannot start: " << e.what() << "\n";
    return 2;
  }
  qm::Engine& engine = app_->engine();
  try {
    renderer_ = std::make_unique<GlRenderer>(engine.paths.assetsDir);
  } catch (const std::exception& e) {
    err << "quillmere: cannot draw: " << e.what() << "\n";
    return 2;
  }
  // "ImageEffects" = "off" shows every camera's image as drawn, as a device without them would.
  engine.application.setSupportsImageEffects(renderer_->imageEffects() &&
                                             engine.settings.getString("ImageEffects") != "off");
  target_ = std::make_unique<GlFramebuffer>();
  int depthBits = 0, doubleBuffered = 0;
  // The attributes asked for in open() are only requests, so the context is questioned about what
  // it really got. With less depth than 24 bits, or a single buffer, frames are drawn into target_
  // and copied over.
  direct_ = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits) == 0 && depthBits >= 24 &&
            SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered) == 0 && doubleBuffered != 0;
  layout_ = std::make_unique<UiLayout>();
  input_ = std::make_unique<InputMapper>(engine);
  qm::Log::info(std::string("Window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", video driver " +
                SDL_GetCurrentVideoDriver());

  bool unattended = !options.script.empty() || options.maxFrames > 0;
  SDL_GL_SetSwapInterval(unattended ? 0 : 1); // scripted runs go as fast as they draw
  int code = 0;
  if (!options.script.empty()) {
    code = runScript(options, out, err);
  } else {
    runPaced(0, options.maxFrames);
  }
  // Only frames that were drawn add to this time, from their event handling to the buffer swap, so
  // pacing sleeps and skipped frames do not lower the rate: 120 frames in 2 s are reported as
  // 60.0.
  double seconds = std::chrono::duration<double>(drawing_).count();
  if (framesDrawn_ > 0 && seconds > 0) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "Window: %ld frames at %dx%d in %.2f s, %.1f frames per second, %llu texture uploads", framesDrawn_,
                  drawnSize_.x, drawnSize_.y, seconds, static_cast<double>(framesDrawn_) / seconds,
                  static_cast<unsigned long long>(renderer_->textures().uploads()));
    qm::Log::info(line);
  }
  return code;
}

// The engine gets real elapsed time here, unlike in scripted frames with their fixed step. Also
// serves a script's live stretches, which is why the skipping state is undone at the end.
void WindowHost::runPaced(double seconds, int maxFrames) {
  // At most one frame per refresh of the display, whether or not vertical sync is honoured
  // (Xvfb and many classroom PCs ignore it), and no drawing while nothing on screen changes.
  qm::Engine& engine = app_->engine();
  skipUnchanged_ = true;
  const auto interval = frameInterval();
  auto last = std::chrono::steady_clock::now();
  auto next = last;
  const auto end = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(0.0, seconds)));
  for (int n = 0; !closed_ && !engine.application.quitRequested();) {
    auto now = std::chrono::steady_clock::now();
    if (seconds > 0 && now >= end) break;
    // The step is never zero, even on the first pass where now and last nearly coincide, and a
    // stall of 2 s advances the scene by only 0.1 s instead of making it jump.
    float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 1e-4f, 0.1f);
    last = now;
    frame(dt);
    // Each pass counts towards maxFrames, including one whose picture was unchanged.
    if (maxFrames > 0 && ++n >= maxFrames) break;
    // The deadline moves by whole intervals, so small sleep errors do not add up. It may lag by
    // one interval at most: after a 200 ms frame at 60 Hz it is set 16.7 ms back, which allows a
    // short catch-up and not a burst of a dozen frames.
    next = std::max(next + interval, std::chrono::steady_clock::now() - interval);
    // With a time limit, the last sleep is cut short at `end`.
    std::this_thread::sleep_until(seconds > 0 ? std::min(next, end) : next);
  }
  skipUnchanged_ = false;
  // Frames outside this loop do not update the signature, so it would be out of date when the next
  // live stretch begins and could suppress its first frame.
  drawn_.reset();
}

// Scripted frames advance by options.frameTime however long they take to draw, so the engine sees
// the same steps on slow and fast machines. Only the live hook switches to the clock, for the
// seconds it is given.
int WindowHost::runScript(const HostOptions& options, std::ostream& out, std::ostream& err) {
  float dt = options.frameTime;
  ScriptRunner::Hooks hooks;
  hooks.frame = [this, dt] { frame(dt); };
  hooks.screenshot = [this](const std::string& path) { return screenshot(path); };
  hooks.click = [this](const std::string& path) { return click(path); };
  hooks.live = [this](double seconds) { runPaced(seconds, 0); };
  return ScriptRunner::play(options.script, app_->engine(), dt, std::move(hooks), out, err);
}

void WindowHost::pumpEvents() {
  qm::Engine& engine = app_->engine();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) {
      // closed_ ends the paced loop, while quit() tells the application itself.
      closed_ = true;
      engine.application.quit();
    } else if (ev.type == SDL_WINDOWEVENT) {
      if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.setPaused(true);
      else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) engine.setPaused(false);
      drawn_.reset(); // exposed, resized, restored: the window's pixels need drawing again
    } else {
      // Uses the layout as last built; this call does not lay out anew for events that arrive
      // together.
      input_->handle(ev, *layout_);
    }
  }
}

// Calls SDL only when the setting changes. sleepKnown_ makes the first call act whatever the
// value, since the initial 0 in sleepTimeout_ could otherwise pass for a setting already applied.
void WindowHost::followSleepTimeout() {
  int now = app_->engine().application.sleepTimeout();
  if (sleepKnown_ && now == sleepTimeout_) return;
  sleepKnown_ = true;
  sleepTimeout_ = now;
  if (now == qm::SleepTimeout::NeverSleep) {
    SDL_DisableScreenSaver();
    qm::Log::info("Window: the screen saver is off while the application keeps the screen awake");
  } else {
    SDL_EnableScreenSaver();
  }
}

// Input has to arrive before the engine runs so that scripts see it in the same frame, and sound
// is synchronised afterwards with the state the engine has just produced.
void WindowHost::frame(float dt) {
  auto started = std::chrono::steady_clock::now();
  qm::Engine& engine = app_->engine();
  pumpEvents();
  input_->beginFrame();
  engine.frame(dt);
  audio_->sync(engine);
  followSleepTimeout();
  // An unchanged picture still had its engine step and sound; it is only left out of the drawing
  // statistics.
  if (!draw(true)) return;
  ++framesDrawn_;
  drawing_ += std::chrono::steady_clock::now() - started;
}

// Window points and drawable pixels differ on high-density displays, for example 960x540 points
// for 1920x1080 pixels. Pointer events come in points and the layout is in pixels, so the input
// mapper is given both.
glm::ivec2 WindowHost::layOut() {
  glm::ivec2 pixels, points;
  SDL_GL_GetDrawableSize(window_, &pixels.x, &pixels.y);
  SDL_GetWindowSize(window_, &points.x, &points.y);
  input_->setWindowSize(points, pixels);
  layout_->build(app_->engine(), glm::vec2(pixels));
  return pixels;
}

// Lays out on each call, even when the drawing is then skipped, so hit tests follow the current
// scene. Off-screen drawing (`present` false) neither checks nor changes the signature, as the
// window's own pixels stay as they were.
bool WindowHost::draw(bool present) {
  glm::ivec2 pixels = layOut();
  qm::Engine& engine = app_->engine();
  if (present && skipUnchanged_) {
    // Whatever can alter the picture has to be part of this signature, focus and held widget
    // included; a change it misses would not reach the screen until something else differs.
    uint64_t signature = FrameSignature::of(engine, *layout_, pixels, input_->focus(), input_->held());
    if (drawn_ == signature) return false;
    drawn_ = signature;
  }
  // A shown frame goes straight into the window's back buffer when that has the depth the
  // drawing needs: copying an off-screen frame over costs a software renderer as much as a
  // textured surface. Screenshots draw off-screen, where the pixels can be read.
  if (present && direct_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  else target_->bind(pixels);
  renderer_->render(engine, *layout_, pixels, {input_->focus(), input_->held()});
  drawnSize_ = pixels;
  if (present) {
    // Copies the off-screen picture into the back buffer, which must happen before the swap shows
    // it.
    if (!direct_) target_->present();
    SDL_GL_SwapWindow(window_);
  }
  return true;
}

// A 144 Hz display gives about 6.9 ms, the fallback of 60 Hz about 16.7 ms. SDL reports a rate of
// 0 when it does not know it.
std::chrono::steady_clock::duration WindowHost::frameInterval() const {
  SDL_DisplayMode mode{};
  int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  qm::Log::info("Window: at most " + std::to_string(hz) + " frames per second");
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

std::string WindowHost::screenshot(const std::string& path) {
  // Draws into target_, the same framebuffer the pixels are read from below.
  draw(false); // what the frame looks like now, after the commands since the last frame
  return PngWriter::writeFrame(path, target_->size().x, target_->size().y, target_->read());
}

// Clicks the object at `path` as a user would: finds its centre on screen, makes sure nothing else
// would take the click there, then queues pointer events and handles them. Returns an empty string
// on success, otherwise the reason it failed.
std::string WindowHost::click(const std::string& path) {
  qm::Engine& engine = app_->engine();
  qm::SceneObject* o = engine.find(path);
  if (!o) return "no object at " + path;
  auto* button = o->getComponent<qm::Button>();
  auto* toggle = o->getComponent<qm::Toggle>();
  auto* trigger = o->getComponent<qm::EventTrigger>();
  // Where an object has both, the button's flag decides and the toggle's is not looked at.
  if ((button && !button->interactable) || (!button && toggle && !toggle->interactable))
    return path + " is not interactable";
  if (!button && !toggle && !trigger) return path + " has no button";

  // What the user sees now, laid out but not drawn: drawing it off-screen would keep a frame's
  // colour and depth (16 MiB at 1920x1080) allocated beside the window's own for the whole run.
  glm::vec2 size = glm::vec2(glm::max(layOut(), glm::ivec2(1)));
  renderer_->noteShown(engine, *layout_);
  UiLayout::Letterbox area = UiLayout::letterbox(size, UiLayout::kReference);
  // The last camera in this list serves to project world points into the 16:9 area.
  auto cameras = CameraView::drawing(engine);
  std::optional<glm::vec2> at;
  if (const UiLayout::Item* item = layout_->itemOf(o)) {
    const auto& c = layout_->canvases()[static_cast<size_t>(item->canvas)];
    // The centre is in canvas units, so a screen canvas needs only its letterbox, while a world
    // canvas goes through its model matrix and then the camera.
    glm::vec2 centre{item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2};
    if (!c.world) at = UiLayout::toWindow(c, centre);
    else if (!cameras.empty())
      at = CameraView::project(*cameras.back(), area, glm::vec3(c.model * glm::vec4(centre, 0, 1)));
  } else if (auto* collider = o->getComponent<qm::Collider>(); collider && !cameras.empty()) {
    // Objects without a place in the layout are aimed at by their collider, whose centre is local
    // to the object and needs its world matrix.
    at = CameraView::project(*cameras.back(), area,
                             glm::vec3(o->transform().worldMatrix() * glm::vec4(collider->center, 1)));
  }
  // An empty point covers a failed projection as well as an object with neither layout item nor
  // usable collider. The right and top edges are exclusive: in a window 1280 wide, x = 1279.9
  // passes and 1280 does not.
  if (!at || at->x < 0 || at->y < 0 || at->x >= size.x || at->y >= size.y) return path + " is not on the screen";
  // Tested before any event is sent, so a covered object is reported with the name of what covers
  // it, and that other widget is not pressed by mistake.
  InputMapper::Hit hit = input_->hitTest(*layout_, *at);
  if (hit.handler != o)
    return path + " is covered by " + (hit.target ? hit.target->path() : std::string("nothing that takes a click"));

  glm::ivec2 p = input_->toEventPoint(*at);
  Uint32 id = SDL_GetWindowID(window_);
  SDL_Event ev{};
  // The pointer moves first, so the press finds it already at the target.
  ev.motion = SDL_MouseMotionEvent{SDL_MOUSEMOTION, SDL_GetTicks(), id, 0, 0, p.x, p.y, 0, 0};
  SDL_PushEvent(&ev);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    // SDL_Event is a union, so it is cleared to keep the motion event's fields out of the button
    // event.
    ev = SDL_Event{};
    ev.button.type = type;
    ev.button.timestamp = SDL_GetTicks();
    ev.button.windowID = id;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = p.x;
    ev.button.y = p.y;
    SDL_PushEvent(&ev);
  }
  // Handles the queued press and release right away, without an engine frame in between, so the
  // outcome can be checked below.
  pumpEvents();
  if (input_->lastActivated() != o->id())
    return "the click at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") did not press " + path;
  return {};
}
