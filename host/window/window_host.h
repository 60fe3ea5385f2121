// The desktop window: an SDL2 window with an OpenGL 3.3 core context in which the application
// runs as on a phone's screen. Each frame: the window's events become input, the engine runs one
// frame, sound follows the audio sources, the scene is drawn and shown. A script
// (--script) drives it as it drives the headless host, with frames drawn, `click` going
// through the window's own pointer path and `screenshot` writing the drawn frame as a PNG.
// Unscripted, frames run at most at the display's refresh rate (60 Hz when it is not known) and
// a frame that would look like the one on screen is not drawn, so an idle screen costs little.
// Main thread only (SDL's video and OpenGL calls belong to the thread that opened them).
#pragma once

#include "host/host_options.h"
#include "platform/core/result.h"

#include <chrono>
#include <glm/glm.hpp>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
class AppHost;
class AudioMixer;
class GlFramebuffer;
class GlRenderer;
class InputMapper;
class UiLayout;

class WindowHost {
public:
  // Opens video, the window and its context; an error saying why when there is no display.
  static qm::Result<std::unique_ptr<WindowHost>> open();
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Starts the application with `options` and runs it until the window closes, the script ends
  // or --frames frames were drawn. Exit codes as the headless host: 0, 1 a failed expectation,
  // 2 a bad scene or script.
  int run(const HostOptions& options, std::ostream& out, std::ostream& err);

private:
  WindowHost(SDL_Window* window, void* context);
  int runScript(const HostOptions& options, std::ostream& out, std::ostream& err);
  // Frames as a user has them, for `seconds` (0: until the window closes or the application
  // quits) or `maxFrames` frames (0: no limit).
  void runPaced(double seconds, int maxFrames);
  void frame(float dt);
  void pumpEvents();
  // False when the frame was to be shown but looked as the one on screen, so nothing was drawn.
  bool draw(bool present);
  // Builds the layout at the window's drawable size (returned) and tells the pointer about it.
  glm::ivec2 layOut();
  std::chrono::steady_clock::duration frameInterval() const;
  std::string screenshot(const std::string& path);
  std::string click(const std::string& path);
  void followSleepTimeout();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr; // SDL_GLContext
  std::unique_ptr<AppHost> app_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<GlFramebuffer> target_;
  std::unique_ptr<UiLayout> layout_;
  std::unique_ptr<InputMapper> input_;
  std::shared_ptr<AudioMixer> audio_;
  bool closed_ = false;
  bool skipUnchanged_ = false;    // the interactive loop draws only frames that differ
  std::optional<uint64_t> drawn_; // what is on screen, when known
  int sleepTimeout_ = 0;
  bool sleepKnown_ = false;
  bool direct_ = false; // shown frames are drawn into the window's own framebuffer
  glm::ivec2 drawnSize_{0, 0};
  long framesDrawn_ = 0;
  std::chrono::steady_clock::duration drawing_{};
};
