// An absolute URI (scheme, host, port, path and query) parsed with uriparser. Characters that can
// never stand in a URI (blanks, controls, bytes above 127) are percent-encoded before parsing, and
// dot segments are removed, so pathAndQuery() is ready for a request line. Immutable once parsed;
// safe to copy and share between threads.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

class Uri {
public:
  // Throws std::invalid_argument when the text is not an absolute URI (no scheme, bad syntax).
  static Uri parse(std::string_view text);

  // Lower-cased scheme, e.g. "https".
  const std::string& scheme() const { return scheme_; }
  // Host without brackets ("::1" for "[::1]"); lower-cased registered names.
  const std::string& host() const { return host_; }
  // Host as it goes into a Host header: IPv6 literals keep their brackets, and ":port" follows
  // when the port is not the scheme's default (80 for http, 443 for https), so that a server
  // building an address from it keeps the port.
  std::string hostHeader() const;
  bool hostIsIpLiteral() const { return ipLiteral_; }
  // The port given in the URI, else 80 for http, 443 for https, -1 for other schemes.
  int port() const { return port_; }
  // Path (at least "/") and "?query" when there is one; never the fragment.
  const std::string& pathAndQuery() const { return pathAndQuery_; }
  // The whole absolute URI as rendered after normalisation.
  const std::string& text() const { return text_; }

private:
  std::string scheme_;
  std::string host_;
  bool ipLiteral_ = false;
  bool ipv6_ = false;
  int port_ = -1;
  std::string pathAndQuery_;
  std::string text_;
};

} // namespace qm
