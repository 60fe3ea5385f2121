/*
 * Turns a broker address into host, port and TLS flag, and back into text with the port always
 * written out.
 */
#include "plugins/push/broker_address.h"

#include "platform/net/uri.h"

BrokerAddress BrokerAddress::parse(const std::string& text) {
  // Checked first and without quoting the text, because the later messages repeat the address and
  // would reveal a password in it.
  if (text.find('@') != std::string::npos)
    throw std::invalid_argument("the broker address must not carry a user or password");
  qm::Uri uri = [&] {
    try {
      return qm::Uri::parse(text);
    } catch (const std::invalid_argument&) {
      throw std::invalid_argument("not a broker address: " + text);
    }
  }();
  BrokerAddress address;
  if (uri.scheme() == "mqtts") address.tls = true;
  else if (uri.scheme() != "mqtt")
    throw std::invalid_argument("the broker address must start with mqtt:// or mqtts://: " + text);
  if (uri.host().empty()) throw std::invalid_argument("no host in the broker address " + text);
  if (uri.pathAndQuery() != "/") throw std::invalid_argument("a broker address has no path: " + text);
  address.host = uri.host();
  // Without a port above 0 the scheme decides: mqtts gives 8883, mqtt gives 1883.
  address.port = uri.port() > 0 ? uri.port() : (address.tls ? 8883 : 1883);
  return address;
}

std::string BrokerAddress::text() const {
  const bool ipv6 = host.find(':') != std::string::npos;
  return std::string(tls ? "mqtts://" : "mqtt://") + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}
