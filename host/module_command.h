// A command of the executable whose code lives in a shared module beside the plugin modules
// (`quillmere push` in the push service's module), so that runs that never use it load none of
// its libraries. Main thread.
#pragma once

#include <string>
#include <vector>

class ModuleCommand {
public:
  // Loads `module` and runs its `entry` with the arguments; returns the command's exit code, or
  // 1 with a message on stderr when the module or its entry point cannot be had.
  static int run(const std::string& module, const char* entry, const std::vector<std::string>& args);
};

extern "C" {
// What a command's module exports.
using QuillmereCommandRun = int(const std::vector<std::string>& args);
}
