#include "media/client_settings.h"

#include <atomic>
#include <mutex>

namespace HTTP {

namespace {

std::mutex caMutex;
std::string caPath;
std::atomic<long long> connectMs{30000};
std::atomic<long long> readMs{60000};

} // namespace

std::string ClientSettings::caFile() {
  std::lock_guard lock(caMutex);
  return caPath;
}

void ClientSettings::setCaFile(const std::string& path) {
  std::lock_guard lock(caMutex);
  caPath = path;
}

std::chrono::milliseconds ClientSettings::connectTimeout() { return std::chrono::milliseconds(connectMs.load()); }

void ClientSettings::setConnectTimeout(std::chrono::milliseconds timeout) { connectMs = timeout.count(); }

std::chrono::milliseconds ClientSettings::readTimeout() { return std::chrono::milliseconds(readMs.load()); }

void ClientSettings::setReadTimeout(std::chrono::milliseconds timeout) { readMs = timeout.count(); }

} // namespace HTTP
