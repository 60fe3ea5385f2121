#include "platform/net/curl_library.h"

#include <dlfcn.h>
#include <string>

namespace qm {

namespace {

// The run-time name of the library the build compiled against (its soname has been
// libcurl.so.4 since curl 7.16).
static_assert(LIBCURL_VERSION_MAJOR >= 7);
constexpr const char* kLibrary = "libcurl.so.4";

template <class Fn> bool bind(void* handle, const char* name, Fn& into) {
  into = reinterpret_cast<Fn>(::dlsym(handle, name));
  return into != nullptr;
}

} // namespace

Result<const CurlLibrary*> CurlLibrary::get() {
  // Opened once and never closed: transfers on pool workers may run until the process ends.
  static const Result<const CurlLibrary*> opened = []() -> Result<const CurlLibrary*> {
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      return fail(std::string("cannot load ") + kLibrary + ": " + (why ? why : "unknown reason"));
    }
    auto* lib = new CurlLibrary;
    CURLcode (*globalInit)(long) = nullptr;
    if (!bind(handle, "curl_global_init", globalInit) || !bind(handle, "curl_easy_init", lib->easyInit) ||
        !bind(handle, "curl_easy_cleanup", lib->easyCleanup) || !bind(handle, "curl_easy_setopt", lib->easySetopt) ||
        !bind(handle, "curl_easy_perform", lib->easyPerform) || !bind(handle, "curl_easy_getinfo", lib->easyGetinfo) ||
        !bind(handle, "curl_easy_strerror", lib->easyStrerror) ||
        !bind(handle, "curl_slist_append", lib->slistAppend) ||
        !bind(handle, "curl_slist_free_all", lib->slistFreeAll)) {
      delete lib;
      return fail(std::string(kLibrary) + " lacks a function transfers use");
    }
    // No clean-up at exit, as for OpenSSL: workers may be inside a transfer while the process ends.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      delete lib;
      return fail(std::string("cannot initialise ") + kLibrary);
    }
    return lib;
  }();
  return opened;
}

} // namespace qm
