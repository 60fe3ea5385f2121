// `quillmere`: the application. Opens the default scene in a window, or runs it headless
// (--headless) driven by a script; `quillmere fetch` downloads one URL for content checks;
// `quillmere push` sends notifications through the push service; `quillmere po` lists what a
// translation file holds; `quillmere picture` opens a picture as the application would.
#include "host/app_host.h"
#include "host/fetch_command.h"
#include "host/huge_heap.h"
#include "host/module_command.h"
#include "host/picture_command.h"
#include "host/po_command.h"
#include "host/window_launcher.h"
#include "platform/scene/scene_error.h"
#include "plugins/video/ffmpeg_tsan_suppressions.h"

#include <cstdio>
#include <exception>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_THREAD__)
// The application plays videos: FFmpeg's own hand-offs are not races.
extern "C" const char* __tsan_default_suppressions() { return ffmpegTsanSuppressions(); }
#endif

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer builds keep every loaded library mapped until exit. Mesa unloads its GL driver
// when SDL closes the X display; the blocks the driver's globals still held then look leaked, and
// LeakSanitizer can name neither their frames ("<unknown module>") nor a suppression for them.
// Defined in the executable (not in the window module, which the global scope does not search),
// this takes the place of the C library's dlclose for every library.
extern "C" __attribute__((visibility("default"), used)) int dlclose(void*) { return 0; }
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "fetch") return runFetchCommand({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "push")
    return ModuleCommand::run("plugin-push.so", "quillmere_push_command", {args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "po") return runPoCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  if (!args.empty() && args[0] == "picture")
    return runPictureCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);

#if defined(__GLIBC__)
  // Two allocation arenas for the whole application. By default each new thread may get an arena
  // of its own (up to eight a core), and what a thread frees stays in its arena: every video's
  // decoder threads and every transfer's worker left tens of MiB behind, and a session that
  // plays one video after another grew by hundreds of MiB. Threads mostly allocate from their
  // own small caches, so sharing arenas costs them little.
  mallopt(M_ARENA_MAX, 2);
#endif
  // The scene's objects are made in the next milliseconds: their memory in huge pages.
  HugeHeap::reserve(2);
  HostOptions options;
  try {
    options = HostOptions::parse(args);
  } catch (const UsageError& e) {
    std::cerr << "quillmere: " << e.what() << "\n" << HostOptions::usage();
    return 2;
  }
  if (options.showHelp) {
    std::cout << HostOptions::help();
    return 0;
  }
  if (options.showVersion) {
    std::cout << "quillmere " QM_VERSION "\n";
    return 0;
  }
  // One run per data folder, decided before a window opens; held to the end of the process.
  auto dataFolder = AppHost::holdDataFolder(options);
  if (!dataFolder) {
    std::cerr << "quillmere: " << dataFolder.error() << "\n";
    // Someone who opened it from the desktop sees it too; a scripted run only prints it.
    if (!options.headless && options.script.empty() && options.maxFrames == 0)
      if (auto shown = WindowLauncher::notice("Quillmere 360", dataFolder.error()); !shown)
        std::cerr << "quillmere: no dialog (" << shown.error() << ")\n";
    return 1;
  }
  if (!options.headless) {
    auto code = WindowLauncher::run(options, std::cout, std::cerr);
    if (code) return *code;
    std::cerr << "quillmere: no display (" << code.error() << "); running the headless demo\n";
    options.headless = true;
  }
  AppHost host(options);
  try {
    host.start();
  } catch (const qm::SceneError& e) {
    std::cerr << "quillmere: bad scene: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "quillmere: cannot start: " << e.what() << "\n";
    return 2;
  }
  host.exitNow(host.runHeadless(std::cout, std::cerr));
}
