// Process-wide settings of the HTTP client: an extra trusted CA file (PEM) and the connect and
// read time-outs. Set them at start-up (the host's --ca-file); any thread may read or set them,
// and a request takes the values current when its attempt connects.
#pragma once

#include <chrono>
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
};

} // namespace HTTP
