/*
 * Finds plugin modules in a folder and puts off loading each until one of its classes is needed.
 * offer() pairs a module with its class list and registers every listed name with a callback; the
 * callbacks of one module share a ModuleLoad, which remembers success or failure. When a callback
 * runs, the module is opened, its entry point registers the real classes, and the list is checked
 * against the bridge.
 */
#include "platform/java/plugin_modules.h"

#include "platform/core/log.h"
#include "platform/core/shared_module.h"
#include "platform/java/java_bridge.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace qm {

namespace {

const std::string kPrefix = "plugin-";

std::vector<std::string> classNames(const std::filesystem::path& list) {
  std::vector<std::string> names;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Only a # in the first column marks a comment; leading spaces stay part of the name.
    if (!line.empty() && line[0] != '#') names.push_back(line);
  }
  return names;
}

// One module: loaded at most once, however many of its classes are asked for; a failed load
// gives every later caller the same reason instead of trying again.
struct ModuleLoad {
  std::filesystem::path file;
  std::vector<std::string> classes;
  bool done = false;
  std::optional<std::string> failure;

  void run(JavaBridge& bridge) {
    // Tested before done, because a module that loaded but missed a class has both set.
    if (failure) throw SharedModuleError(*failure);
    if (done) return;
    try {
      SharedModule module = SharedModule::open(file);
      module.function<QuillmerePluginOnLoad>("quillmere_plugin_on_load")(bridge);
      done = true;
      Log::info("Plugin module " + file.filename().string() + " loaded");
    } catch (const std::exception& e) {
      failure = e.what();
      throw;
    }
    // A name still deferred counts as missing: the entry point has not replaced its placeholder.
    for (const std::string& name : classes)
      if (!bridge.hasClass(name) || bridge.isDeferred(name)) {
        failure = file.filename().string() + " did not register " + name;
        throw SharedModuleError(*failure);
      }
  }
};

} // namespace

std::filesystem::path PluginModules::besideExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // For example, /opt/q/bin/app gives /opt/q/lib/quillmere.
  return exe.parent_path().parent_path() / "lib" / "quillmere";
}

int PluginModules::offer(const std::filesystem::path& folder, JavaBridge& bridge) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    Log::warning("No plugin modules in " + folder.string() + ": " + ec.message());
    return 0;
  }
  int offered = 0;
  for (const auto& entry : it) {
    const std::filesystem::path& file = entry.path();
    const std::string name = file.filename().string();
    if (name.rfind(kPrefix, 0) != 0 || file.extension() != ".so") continue;
    auto load = std::make_shared<ModuleLoad>();
    load->file = file;
    // Works on a copy, since file is a reference into the directory entry.
    load->classes = classNames(std::filesystem::path(file).replace_extension(".classes"));
    if (load->classes.empty()) {
      Log::warning("Plugin module " + name + " has no class list; not offered");
      continue;
    }
    // The callback keeps load alive but holds the bridge by reference, so the bridge must outlive
    // it.
    for (const std::string& cls : load->classes) bridge.registerDeferred(cls, [load, &bridge] { load->run(bridge); });
    ++offered;
  }
  return offered;
}

} // namespace qm
