// Where an MQTT broker listens: "mqtt://host[:port]" (plain, port 1883) or "mqtts://host[:port]"
// (TLS with certificate and host-name checks, port 8883). Credentials never belong in the
// address (it is logged); parse() refuses them with the other mistakes. Immutable; any thread.
#pragma once

#include <stdexcept>
#include <string>

struct BrokerAddress {
  std::string host;
  int port = 0;
  bool tls = false;

  // Throws std::invalid_argument naming what is wrong.
  static BrokerAddress parse(const std::string& text);
  // "mqtts://host:port", for log lines and messages.
  std::string text() const;
};
