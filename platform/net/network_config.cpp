#include "platform/net/network_config.h"

#include <mutex>

namespace qm {

namespace {
std::mutex& configMutex() {
  static std::mutex m;
  return m;
}
std::string& caFileValue() {
  static std::string value;
  return value;
}
} // namespace

void NetworkConfig::setCaFile(std::string path) {
  std::lock_guard lock(configMutex());
  caFileValue() = std::move(path);
}

std::string NetworkConfig::caFile() {
  std::lock_guard lock(configMutex());
  return caFileValue();
}

} // namespace qm
