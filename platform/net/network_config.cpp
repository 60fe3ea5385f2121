#include "platform/net/network_config.h"

#include "platform/core/openssl_library.h"

#include <atomic>
#include <csignal>
#include <mutex>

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
std::atomic<bool> offlineRun{false};
} // namespace

void NetworkConfig::setOffline(bool offline) { offlineRun = offline; }

bool NetworkConfig::offline() { return offlineRun.load(); }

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
    // With CURLOPT_NOSIGNAL libcurl leaves SIGPIPE alone, and a TLS write to a peer that has gone
    // would end the process; a broken connection must only fail its transfer.
    std::signal(SIGPIPE, SIG_IGN);
  });
}

void NetworkConfig::initLibraries() {
  initProcess();
  // Opened before libcurl, which readies the same OpenSSL: its exit policy must be set first. A
  // failure here is reported by the TLS connection or transfer that needs the library.
  (void)OpenSslLibrary::get();
}

std::string NetworkConfig::caFile() {
  std::lock_guard lock(configMutex());
  return caFileValue();
}

} // namespace qm
