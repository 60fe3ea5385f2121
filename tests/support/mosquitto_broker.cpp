/*
 * Configures and runs a mosquitto on two free ports. The constructor picks the ports, has the
 * script write the configuration and login into dir_, and calls start(); later stop() and start()
 * calls reuse those files and ports.
 */
#include "support/mosquitto_broker.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace qmtest {

MosquittoBroker::MosquittoBroker(const TestCertificates::Pair* tlsLeaf, std::chrono::seconds lifetime)
    : lifetime_(lifetime) {
  const auto& certs = TestCertificates::get();
  const TestCertificates::Pair& leaf = tlsLeaf ? *tlsLeaf : certs.localhost;
  // A port free when picked may be taken by another program before mosquitto binds it: then
  // the broker is configured again on other ports, a few times at most.
  for (int attempt = 1;; ++attempt) {
    port_ = freeLoopbackPort();
    // A picked port is not held, so the second pick may return the same number.
    do {
      tlsPort_ = freeLoopbackPort();
    } while (tlsPort_ == port_);
    auto made = runCommand({"env", "QM_PUSH_PORT=" + std::to_string(port_),
                            "QM_PUSH_TLS_PORT=" + std::to_string(tlsPort_), "QM_PUSH_TLS_CERT=" + leaf.cert.string(),
                            "QM_PUSH_TLS_KEY=" + leaf.key.string(), "QM_PUSH_CA_FILE=" + certs.caFile.string(), "bash",
                            std::string(QM_SOURCE_DIR) + "/tools/push_broker.sh", "configure", dir_.str()});
    if (made.exitCode != 0) throw std::runtime_error("push_broker.sh configure failed: " + made.err);
    try {
      start();
      return;
    } catch (const std::runtime_error&) {
      // Only an address conflict is retried, and the third failure is passed on. The log has to be
      // read before stop(), because log() is empty without a process.
      if (attempt == 3 || log().find("Address already in use") == std::string::npos) throw;
      stop();
    }
  }
}

MosquittoBroker::~MosquittoBroker() { stop(); }

void MosquittoBroker::start() {
  // Call stop() first when a broker is running: the new process is made before the assignment
  // destroys the old one, and both would want the same ports. Each start empties the log and
  // begins a new lifetime.
  process_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"mosquitto", "-c", (dir_ / "mosquitto.conf").string()}, dir_ / "mosquitto.log",
      lifetime_);
  process_->waitForPort(port_);
  process_->waitForPort(tlsPort_);
}

void MosquittoBroker::stop() { process_.reset(); }

std::string MosquittoBroker::url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }

std::string MosquittoBroker::tlsUrl() const { return "mqtts://localhost:" + std::to_string(tlsPort_); }

std::string MosquittoBroker::password() const {
  return nlohmann::json::parse(readFile(credentials())).at("password").get<std::string>();
}

} // namespace qmtest
