#include "platform/core/openssl_library.h"

#include "platform/core/shared_module.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace qm {

namespace {

// The run-time name of the library the build compiled against; libssl pulls in libcrypto, and a
// symbol looked up through its handle is found in either.
static_assert(OPENSSL_VERSION_MAJOR == 3);
constexpr const char* kLibrary = "libssl.so.3";

} // namespace

Result<const OpenSslLibrary*> OpenSslLibrary::get() {
  // Opened once and never closed: handshakes on pool workers may run until the process ends.
  static const Result<const OpenSslLibrary*> opened = []() -> Result<const OpenSslLibrary*> {
    auto lib = std::make_unique<OpenSslLibrary>();
    try {
      const SharedModule module = SharedModule::open(kLibrary);
#define QM_OPENSSL_BIND(name) lib->name = reinterpret_cast<decltype(lib->name)>(module.symbol(#name));
      QM_OPENSSL_FUNCTIONS(QM_OPENSSL_BIND)
#undef QM_OPENSSL_BIND
    } catch (const SharedModuleError& e) {
      return fail(e.what());
    }
    // The first initialisation decides the exit policy, so it comes before anything could use
    // the library. Error texts are loaded too: every user reports OpenSSL's reasons.
    if (lib->OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) != 1 ||
        lib->OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS,
                              nullptr) != 1)
      return fail(std::string("cannot initialise ") + kLibrary);
    return lib.release();
  }();
  return opened;
}

const OpenSslLibrary& OpenSslLibrary::require() {
  const auto lib = get();
  if (!lib) throw std::runtime_error(lib.error());
  return **lib;
}

} // namespace qm
