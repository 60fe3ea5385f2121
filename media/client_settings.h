// Process-wide settings of the HTTP client: an extra trusted CA file (PEM), the connect and
// read time-outs and the low-speed limit. Set them at start-up (the host's --ca-file); any
// thread may read or set them, and a request takes the values current when its attempt connects.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace HTTP {

class ClientSettings {
public:
  static std::string caFile();
  static void setCaFile(const std::string& path);
  // Time allowed for the TCP connection (default 30 s).
  static std::chrono::milliseconds connectTimeout();
  static void setConnectTimeout(std::chrono::milliseconds timeout);
  // Time allowed without a single byte arriving or leaving (default 60 s).
  static std::chrono::milliseconds readTimeout();
  static void setReadTimeout(std::chrono::milliseconds timeout);
  // A response (head and body) that brings fewer than lowSpeedBytes within any lowSpeedTime is
  // given up (defaults 1 KiB in 30 s; the host's stored settings "LowSpeedBytes" and
  // "LowSpeedSeconds" change them at start); a resumable download keeps what arrived. A time of
  // 0 turns the check off.
  static constexpr int64_t kDefaultLowSpeedBytes = 1024;
  static constexpr std::chrono::milliseconds kDefaultLowSpeedTime{30000};
  static int64_t lowSpeedBytes();
  static void setLowSpeedBytes(int64_t bytes);
  static std::chrono::milliseconds lowSpeedTime();
  static void setLowSpeedTime(std::chrono::milliseconds time);
};

} // namespace HTTP
