// A real nginx for tests: a temporary prefix with its own config, serving files from root() on
// free loopback ports, plain and (with a certificate) TLS. Extra directives go into the server
// block, e.g. redirect locations. Started in the constructor (which waits until both ports
// accept), stopped in the destructor; it also stops by itself after `lifetime`.
#pragma once

#include "support/background_process.h"
#include "support/test_support.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace qmtest {

class NginxServer {
public:
  struct Options {
    std::filesystem::path tlsCert; // empty: no TLS port
    std::filesystem::path tlsKey;
    std::string serverConfig; // more directives for the server block; "@PORT@" and
                              // "@TLSPORT@" are replaced by the ports
    std::chrono::seconds lifetime{300};
  };

  explicit NginxServer(const Options& options);
  NginxServer() : NginxServer(Options{}) {}
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // The document root; files put here are served at "/" + their relative path.
  const std::filesystem::path& root() const { return root_; }
  int port() const { return port_; }
  int tlsPort() const { return tlsPort_; }
  // http://127.0.0.1:port + path, and https://localhost:tlsport + path.
  std::string url(const std::string& path) const;
  std::string tlsUrl(const std::string& path) const;
  std::string errorLog() const;

private:
  TempDir dir_;
  std::filesystem::path root_;
  int port_ = 0;
  int tlsPort_ = 0;
  std::unique_ptr<BackgroundProcess> process_;
};

} // namespace qmtest
