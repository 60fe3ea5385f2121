#include "plugins/push/mosquitto_library.h"

#include "platform/core/openssl_library.h"
#include "platform/core/shared_module.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The run-time name of the library the build compiled against (version 2 keeps soname 1).
static_assert(LIBMOSQUITTO_MAJOR == 2);
constexpr const char* kLibrary = "libmosquitto.so.1";

} // namespace

qm::Result<const MosquittoLibrary*> MosquittoLibrary::get() {
  // Opened once and never closed: a client's thread may run until the process ends.
  static const qm::Result<const MosquittoLibrary*> opened = []() -> qm::Result<const MosquittoLibrary*> {
    // libmosquitto readies OpenSSL as it loads; the engine's opening of it comes first.
    if (const auto ssl = qm::OpenSslLibrary::get(); !ssl) return qm::fail(ssl.error());
    auto lib = std::make_unique<MosquittoLibrary>();
    try {
      const qm::SharedModule module = qm::SharedModule::open(kLibrary);
#define QM_MOSQUITTO_BIND(name) lib->name = reinterpret_cast<decltype(lib->name)>(module.symbol(#name));
      QM_MOSQUITTO_FUNCTIONS(QM_MOSQUITTO_BIND)
#undef QM_MOSQUITTO_BIND
    } catch (const qm::SharedModuleError& e) {
      return qm::fail(e.what());
    }
    if (lib->mosquitto_lib_init() != MOSQ_ERR_SUCCESS) return qm::fail(std::string("cannot initialise ") + kLibrary);
    return lib.release();
  }();
  return opened;
}

const MosquittoLibrary& MosquittoLibrary::require() {
  const auto lib = get();
  if (!lib) throw std::runtime_error(lib.error());
  return **lib;
}
