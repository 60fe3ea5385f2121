#include "platform/net/network_config.h"

#include <csignal>
#include <mutex>
#include <openssl/ssl.h>

namespace qm {

namespace {
// Never destroyed: transfers still running on pool workers while the process exits read them.
std::mutex& configMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::string& caFileValue() {
  static auto* value = new std::string;
  return *value;
}
bool alsoSystemStore = false; // under configMutex
} // namespace

void NetworkConfig::setAlsoSystemStore(bool also) {
  std::lock_guard lock(configMutex());
  alsoSystemStore = also;
}

bool NetworkConfig::systemStoreTrusted() {
  std::lock_guard lock(configMutex());
  return caFileValue().empty() || alsoSystemStore;
}

void NetworkConfig::setCaFile(std::string path) {
  std::lock_guard lock(configMutex());
  caFileValue() = std::move(path);
}

void NetworkConfig::initProcess() {
  static std::once_flag ready;
  std::call_once(ready, [] {
    // No clean-up at exit: pool workers may be inside a transfer while the process ends, and
    // OpenSSL torn down under them would crash the exit. The first initialisation decides, so it
    // comes before any library (libcurl, the push client's) or digest can ready OpenSSL.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    // With CURLOPT_NOSIGNAL libcurl leaves SIGPIPE alone, and a TLS write to a peer that has gone
    // would end the process; a broken connection must only fail its transfer.
    std::signal(SIGPIPE, SIG_IGN);
  });
}

void NetworkConfig::initLibraries() {
  initProcess();
  static std::once_flag ready;
  std::call_once(ready, [] {
    OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS,
                     nullptr);
  });
}

std::string NetworkConfig::caFile() {
  std::lock_guard lock(configMutex());
  return caFileValue();
}

} // namespace qm
