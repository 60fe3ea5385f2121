// The window module's entry points (see host/window_launcher.h).
#include "host/window/font_set.h"
#include "host/window/layout_check.h"
#include "host/window/window_host.h"
#include "host/window_launcher.h"
#include "platform/core/engine.h"

#include <SDL.h>

#include <filesystem>

extern "C" __attribute__((visibility("default"))) int
quillmere_window_run(const HostOptions& options, std::ostream& out, std::ostream& err, std::string& why) {
  auto window = WindowHost::open();
  if (!window) {
    why = window.error();
    return -1;
  }
  return (*window)->run(options, out, err);
}

extern "C" __attribute__((visibility("default"))) int
quillmere_window_notice(const std::string& title, const std::string& text, std::string& why) {
  // Before and without a window: the display's own video driver shows it (not a helper program).
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return -1;
  }
  const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
  if (shown != 0) why = SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shown != 0 ? -1 : 0;
}

extern "C" __attribute__((visibility("default"))) int
quillmere_layout_faults(qm::Engine& engine, std::vector<std::string>& faults, std::string& why) {
  // The fonts are opened by the first check and kept for the later ones (main thread only); they
  // stay open to the end of the process, as SDL2_ttf must not be shut down after the window's
  // own end.
  static FontSet* fonts = nullptr;
  static std::filesystem::path fontsFor;
  if (!fonts || fontsFor != engine.paths.assetsDir) {
    delete fonts;
    fonts = new FontSet(engine.paths.assetsDir);
    fontsFor = engine.paths.assetsDir;
  }
  if (!fonts->hasFont()) {
    why = "no font to lay texts out with";
    return -1;
  }
  faults = LayoutCheck(engine, *fonts).faults();
  return 0;
}
