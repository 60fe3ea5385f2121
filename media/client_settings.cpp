/*
 * Keeps the HTTP client's limits in separate atomics, so any thread reads or changes one without a
 * lock. Each is atomic only by itself: a reader may see a new byte minimum beside the old
 * low-speed time. The trusted CA path is not held here but passed through to the engine's network
 * config.
 */
#include "media/client_settings.h"

#include "platform/net/network_config.h"

#include <atomic>

namespace HTTP {

namespace {

std::atomic<long long> connectMs{30000};
std::atomic<long long> readMs{60000};
std::atomic<int64_t> lowSpeedMinimum{ClientSettings::kDefaultLowSpeedBytes};
std::atomic<long long> lowSpeedMs{ClientSettings::kDefaultLowSpeedTime.count()};

} // namespace

// One trusted-CA setting for every transfer of the process, kept by the engine's network config.
std::string ClientSettings::caFile() { return qm::NetworkConfig::caFile(); }

void ClientSettings::setCaFile(const std::string& path) { qm::NetworkConfig::setCaFile(path); }

std::chrono::milliseconds ClientSettings::connectTimeout() { return std::chrono::milliseconds(connectMs.load()); }

// The parameter's type converts coarser units before count() is taken, so a caller passing 5 s
// stores 5000.
void ClientSettings::setConnectTimeout(std::chrono::milliseconds timeout) { connectMs = timeout.count(); }

std::chrono::milliseconds ClientSettings::readTimeout() { return std::chrono::milliseconds(readMs.load()); }

void ClientSettings::setReadTimeout(std::chrono::milliseconds timeout) { readMs = timeout.count(); }

int64_t ClientSettings::lowSpeedBytes() { return lowSpeedMinimum.load(); }

void ClientSettings::setLowSpeedBytes(int64_t bytes) { lowSpeedMinimum = bytes; }

std::chrono::milliseconds ClientSettings::lowSpeedTime() { return std::chrono::milliseconds(lowSpeedMs.load()); }

void ClientSettings::setLowSpeedTime(std::chrono::milliseconds time) { lowSpeedMs = time.count(); }

} // namespace HTTP
