// A scripted HTTP server on a free loopback port for fault tests: each accepted connection gets
// the next script's bytes, written in the given pieces, optionally over TLS and optionally cut
// off without close_notify. It records every request head it reads. Serves on its own thread,
// ends after the last script or after `lifetime`, and joins in the destructor.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qmtest {

class FaultServer {
public:
  struct Script {
    std::string response; // "@PORT@" stands for the server's own port

    // Write the response in pieces ending at these offsets, pausing between them, so the
    // client sees the bytes arrive in several reads; the pieces stop once the client has gone.
    std::vector<size_t> splits;
    std::chrono::milliseconds pause{20};
    // Keep the connection open this long after writing (a stalled server).
    std::chrono::milliseconds holdOpen{0};
    // TLS only: end with close_notify (true) or just drop the TCP connection (false).
    bool closeNotify = true;
    // After the response, write this again and again until the client goes away (an endless
    // body), or until the server's lifetime ends.
    std::string endless;
  };
  struct Tls {
    std::filesystem::path cert;
    std::filesystem::path key;
  };

  explicit FaultServer(std::vector<Script> scripts, const Tls& tls = {},
                       std::chrono::seconds lifetime = std::chrono::seconds(30));
  // Plain scripts: each response written at once, one per connection.
  explicit FaultServer(const std::vector<std::string>& responses);
  // One script for any number of connections (up to `connections`).
  FaultServer(const Script& script, int connections);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int port() const { return port_; }
  // http(s)://127.0.0.1:port + path (https://localhost:... with TLS).
  std::string url(const std::string& path = "/") const;
  std::vector<std::string> requests() const;
  int connections() const { return connections_.load(); }

private:
  void serve();

  std::vector<Script> scripts_;
  Tls tls_;
  std::chrono::steady_clock::time_point end_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

} // namespace qmtest
