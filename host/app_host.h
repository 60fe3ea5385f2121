// Sets up one run of the application from the command line: the directories and settings, the
// component classes and plugins, the scene; then drives it headless (fixed frame time, an
// optional script) and reports the exit code: 0 every expectation held, 1 one failed, 2 a bad
// command line, scene or script. Main thread only.
#pragma once

#include "host/display_stand_in.h"
#include "host/host_options.h"
#include "platform/core/paths.h"
#include "platform/core/result.h"

#include <iosfwd>
#include <memory>

namespace qm {
class DataFolderLock;
class Engine;
} // namespace qm

class AppHost {
public:
  explicit AppHost(HostOptions options);
  ~AppHost();

  // What the display stand-in reports (the window's size and DPI); the settings when not set.
  void setDisplaySource(DisplayStandIn::Source source) { displaySource_ = std::move(source); }
  // The directories of a run: the defaults for this executable, then the command line's.
  static qm::Paths pathsFor(const HostOptions& options);
  // Holds the run's data folder for this process (see qm::DataFolderLock); the error is
  // "Quillmere 360 is already running with DATA-DIR" when another process holds it. A folder that
  // cannot be locked at all (a file system without locks) is used unlocked, with a warning.
  static qm::Result<std::shared_ptr<qm::DataFolderLock>> holdDataFolder(const HostOptions& options);
  // Holds the data folder, makes the engine and loads the scene; throws qm::SceneError for a bad
  // scene, std::runtime_error when another process holds the data folder.
  void start();
  int runHeadless(std::ostream& out, std::ostream& err);
  qm::Engine& engine() { return *engine_; }
  // Ends the run in its one order (the destructor calls it): the transfer pool is cancelled and
  // joined, the scene destroyed, the plugins' players closed, and the log written to last. Once
  // per process: the transfer pool does not start again.
  void shutDown();
  // Ends the process with `code` once a headless run is over, without taking the scene apart:
  // transfers are cancelled and joined, the plugins' players and connections closed, the quiz
  // database closed and the output flushed; what is left is memory, which the system takes back
  // at once. (No component writes anything when it is destroyed: settings, downloads and quiz
  // marks are stored as they change.) Sanitizer builds take the whole shutDown path instead,
  // so that their checks of the teardown still run.
  [[noreturn]] void exitNow(int code);
  const HostOptions& options() const { return options_; }

  static std::string defaultScene();

private:
  HostOptions options_;
  std::shared_ptr<qm::DataFolderLock> dataFolder_; // before the engine: held while it lives
  std::unique_ptr<qm::Engine> engine_;
  DisplayStandIn::Source displaySource_;
  bool shutDown_ = false;
};
