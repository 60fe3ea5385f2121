// A real mosquitto for tests, configured by tools/push_broker.sh (the push service's access list
// and a fresh sender login) in a temporary directory, listening on free loopback ports: plain,
// and TLS with a leaf of the test certificates (localhost unless given). Started in the constructor (which waits
// until both ports accept); stop() and start() take it down and up again on the same ports,
// with the sessions it saved on stopping;
// it also stops by itself after `lifetime`. Use from the test's own thread.
#pragma once

#include "support/background_process.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace qmtest {

class MosquittoBroker {
public:
  explicit MosquittoBroker(const TestCertificates::Pair* tlsLeaf = nullptr,
                           std::chrono::seconds lifetime = std::chrono::seconds(300));
  ~MosquittoBroker();
  MosquittoBroker(const MosquittoBroker&) = delete;
  MosquittoBroker& operator=(const MosquittoBroker&) = delete;

  void start();
  void stop();
  bool running() { return process_ && process_->running(); }

  int port() const { return port_; }
  int tlsPort() const { return tlsPort_; }
  std::string url() const;    // mqtt://127.0.0.1:port
  std::string tlsUrl() const; // mqtts://localhost:tlsport
  // The sender's login, as the tool wrote it (JSON: broker, username, password, caFile).
  std::filesystem::path credentials() const { return dir_ / "sender.json"; }
  std::string password() const;
  std::string log() const { return process_ ? process_->log() : ""; }

private:
  TempDir dir_;
  int port_ = 0;
  int tlsPort_ = 0;
  std::chrono::seconds lifetime_;
  std::unique_ptr<BackgroundProcess> process_;
};

} // namespace qmtest
