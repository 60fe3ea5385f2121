/*
 * Wraps the dynamic loader's C calls and turns failures to open or to find a symbol into
 * SharedModuleError; symbol works on the handle that open obtained.
 */
#include "platform/core/shared_module.h"

#include <dlfcn.h>

namespace qm {

namespace {
std::string loaderError() {
  // dlerror clears the message it returns, so it is called once, right after the failing call, and
  // may give null.
  const char* why = ::dlerror();
  return why ? why : "unknown reason";
}
} // namespace

SharedModule SharedModule::open(const std::filesystem::path& file) {
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw SharedModuleError("cannot load " + file.string() + ": " + loaderError());
  return SharedModule(file, handle);
}

bool SharedModule::loaded(const std::filesystem::path& file) {
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  ::dlclose(handle); // drops only the reference RTLD_NOLOAD just took
  return true;
}

void* SharedModule::symbol(const char* name) const {
  void* address = ::dlsym(handle_, name);
  if (!address) throw SharedModuleError(file_.string() + " has no " + name);
  return address;
}

} // namespace qm
