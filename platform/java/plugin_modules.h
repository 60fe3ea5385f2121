// The native plugins as shared modules, as a phone's engine has them: each module
// "plugin-NAME.so" in the plugin folder comes with "plugin-NAME.classes", the Java class names it
// provides, one a line. Offering a folder registers those names with the Java bridge as deferred
// classes; the first call on one of them loads its module, whose entry point
// `quillmere_plugin_on_load(qm::JavaBridge&)` registers the classes. A run that never asks for
// video so never loads a codec. Main thread, like the bridge's registration.
#pragma once

#include <filesystem>

namespace qm {

class JavaBridge;

class PluginModules {
public:
  // Where the executable's modules are: "lib/quillmere" beside the folder that holds it, in the
  // build tree as installed.
  static std::filesystem::path besideExecutable();
  // Offers every module of the folder to the bridge; returns how many. A missing folder offers
  // none, with a warning (the plugins' classes are then not found).
  static int offer(const std::filesystem::path& folder, JavaBridge& bridge);
};

} // namespace qm

extern "C" {
// What a plugin module exports.
using QuillmerePluginOnLoad = void(qm::JavaBridge& bridge);
}
