#include "platform/net/curl_library.h"

#include "platform/core/shared_module.h"

#include <memory>
#include <string>
#include <type_traits>

namespace qm {

namespace {

// The run-time name of the library the build compiled against (its soname has been
// libcurl.so.4 since curl 7.16).
static_assert(LIBCURL_VERSION_MAJOR >= 7);
constexpr const char* kLibrary = "libcurl.so.4";

} // namespace

Result<const CurlLibrary*> CurlLibrary::get() {
  // Opened once and never closed: transfers on pool workers may run until the process ends.
  static const Result<const CurlLibrary*> opened = []() -> Result<const CurlLibrary*> {
    auto lib = std::make_unique<CurlLibrary>();
    CURLcode (*globalInit)(long) = nullptr;
    try {
      const SharedModule module = SharedModule::open(kLibrary);
      const auto bind = [&](const char* name, auto& into) {
        into = reinterpret_cast<std::remove_reference_t<decltype(into)>>(module.symbol(name));
      };
      bind("curl_global_init", globalInit);
      bind("curl_easy_init", lib->easyInit);
      bind("curl_easy_cleanup", lib->easyCleanup);
      bind("curl_easy_setopt", lib->easySetopt);
      bind("curl_easy_perform", lib->easyPerform);
      bind("curl_easy_getinfo", lib->easyGetinfo);
      bind("curl_easy_strerror", lib->easyStrerror);
      bind("curl_slist_append", lib->slistAppend);
      bind("curl_slist_free_all", lib->slistFreeAll);
    } catch (const SharedModuleError& e) {
      return fail(e.what());
    }
    // No clean-up at exit, as for OpenSSL: workers may be inside a transfer while the process ends.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return fail(std::string("cannot initialise ") + kLibrary);
    return lib.release();
  }();
  return opened;
}

} // namespace qm
