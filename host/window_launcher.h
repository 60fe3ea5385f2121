// Opens the window through its own module ("window.so" beside the plugin modules), so that SDL,
// OpenGL and their libraries load only in a run that shows a window. Main thread.
#pragma once

#include "host/host_options.h"
#include "platform/core/result.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace qm {
class Engine;
}

class WindowLauncher {
public:
  // Runs the application in a window and gives its exit code, or the reason no window could be
  // had (no display, or the module is missing).
  static qm::Result<int> run(const HostOptions& options, std::ostream& out, std::ostream& err);
  // The layout faults of the engine's scene as shown now, its texts laid out in the window's
  // fonts (host/window/layout_check.h), also in a run without a window; the reason when the
  // module or a font is missing.
  static qm::Result<std::vector<std::string>> layoutFaults(qm::Engine& engine);
  // A message in a dialog of the desktop, returning once it is closed; the reason when none could
  // be shown (no display, or the module is missing).
  static qm::Result<void> notice(const std::string& title, const std::string& text);
};

extern "C" {
// What the window module exports: the exit code, or -1 with the reason in `why`.
using QuillmereWindowRun = int(const HostOptions& options, std::ostream& out, std::ostream& err, std::string& why);
// And the layout check: 0 with the faults, or -1 with the reason in `why`.
using QuillmereLayoutFaults = int(qm::Engine& engine, std::vector<std::string>& faults, std::string& why);
// And the dialog: 0 once closed, or -1 with the reason in `why`.
using QuillmereWindowNotice = int(const std::string& title, const std::string& text, std::string& why);
}
