/*
 * Opens the window module on demand and calls one of its exported C functions, looked up by name.
 * Failure to open the module and a refusal by the called function both come back as a failed
 * Result with the reason.
 */
#include "host/window_launcher.h"

#include "platform/core/shared_module.h"
#include "platform/java/plugin_modules.h"

namespace {

// The lookup goes by name alone, so Fn must match the exported signature exactly; nothing here can
// notice a mismatch.
template <typename Fn> qm::Result<Fn*> windowFunction(const char* name) {
  try {
    return qm::SharedModule::open(qm::PluginModules::besideExecutable() / "window.so").function<Fn>(name);
  } catch (const qm::SharedModuleError& e) {
    return qm::fail(e.what());
  }
}

} // namespace

qm::Result<int> WindowLauncher::run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  auto run = windowFunction<QuillmereWindowRun>("quillmere_window_run");
  if (!run) return qm::fail(run.error());
  std::string why;
  const int code = (*run)(options, out, err, why);
  // Only a negative code means no window; 1 or 2 is the application's own exit code and counts as
  // success here.
  if (code < 0) return qm::fail(why);
  return code;
}

qm::Result<std::vector<std::string>> WindowLauncher::layoutFaults(qm::Engine& engine) {
  auto check = windowFunction<QuillmereLayoutFaults>("quillmere_layout_faults");
  if (!check) return qm::fail(check.error());
  std::vector<std::string> faults;
  std::string why;
  if ((*check)(engine, faults, why) != 0) return qm::fail(why);
  return faults;
}

qm::Result<void> WindowLauncher::notice(const std::string& title, const std::string& text) {
  auto show = windowFunction<QuillmereWindowNotice>("quillmere_window_notice");
  if (!show) return qm::fail(show.error());
  std::string why;
  if ((*show)(title, text, why) != 0) return qm::fail(why);
  return qm::success();
}
