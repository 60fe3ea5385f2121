/*
 * Resolves a module's entry point to a function pointer and calls it outside the try, so that
 * exceptions from the command itself pass through to the caller.
 */
#include "host/module_command.h"

#include "platform/core/shared_module.h"
#include "platform/java/plugin_modules.h"

#include <cstdio>

int ModuleCommand::run(const std::string& module, const char* entry, const std::vector<std::string>& args) {
  QuillmereCommandRun* command = nullptr;
  try {
    command =
        qm::SharedModule::open(qm::PluginModules::besideExecutable() / module).function<QuillmereCommandRun>(entry);
  } catch (const qm::SharedModuleError& e) {
    std::fprintf(stderr, "quillmere: %s\n", e.what());
    return 1;
  }
  return command(args);
}
