/*
 * Turns address text into a Uri in one pass: trim, escape, parse, normalise, then copy each part
 * out of uriparser's structure into the Uri's own strings. Every failing step throws
 * std::invalid_argument quoting the trimmed input, so a caller never gets a half-filled Uri.
 * hostHeader() works from the parsed fields alone.
 */
#include "platform/net/uri.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace qm {

std::string Uri::hostHeader() const {
  std::string host = ipv6_ ? "[" + host_ + "]" : host_;
  // The -1 for other schemes equals port_ when none was given. With https, port 443 gives "host"
  // and 8443 gives "host:8443".
  const int defaultPort = scheme_ == "http" ? 80 : scheme_ == "https" ? 443 : -1;
  if (port_ >= 0 && port_ != defaultPort) host += ":" + std::to_string(port_);
  return host;
}

namespace {

std::string range(const UriTextRangeA& r) {
  // uriparser marks an absent part with null pointers. Absent and empty both come out as "", so a
  // caller that must tell them apart tests the pointer itself.
  if (r.first == nullptr || r.afterLast == nullptr) return {};
  return std::string(r.first, r.afterLast);
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Bytes that no URI may contain are escaped rather than refused, as browsers do with a
// Location such as "/a b".
std::string escapeInvalid(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // '%' is not in the list, so "/a%20b" passes unchanged instead of being escaped twice.
    bool invalid = c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
                   c == '{' || c == '|' || c == '}';
    if (invalid) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Frees the parsed members on every way out of parse(), throws included; uri{} zeroes them for the
// case where parsing never ran.
struct UriHolder {
  UriUriA uri{};
  ~UriHolder() { uriFreeUriMembersA(&uri); }
};

} // namespace

Uri Uri::parse(std::string_view input) {
  // Surrounding blanks are not part of the address (a header value or a pasted URL).
  while (!input.empty() && std::isspace(static_cast<unsigned char>(input.front()))) input.remove_prefix(1);
  while (!input.empty() && std::isspace(static_cast<unsigned char>(input.back()))) input.remove_suffix(1);
  // The parsed ranges point into this string, so it must outlive their last use.
  const std::string escaped = escapeInvalid(input);
  auto holder = std::make_unique<UriHolder>();
  const char* errorPos = nullptr;
  if (escaped.empty() || uriParseSingleUriA(&holder->uri, escaped.c_str(), &errorPos) != URI_SUCCESS) {
    throw std::invalid_argument("Invalid URI: \"" + std::string(input) + "\"");
  }
  UriUriA& u = holder->uri;
  if (u.scheme.first == nullptr) {
    throw std::invalid_argument("Invalid URI: \"" + std::string(input) + "\" is not absolute");
  }
  // Query and fragment are left out of the mask and keep their spelling; "/a/./b/../c" becomes
  // "/a/c".
  if (uriNormalizeSyntaxExA(&u, URI_NORMALIZE_SCHEME | URI_NORMALIZE_HOST | URI_NORMALIZE_PATH) != URI_SUCCESS) {
    throw std::invalid_argument("Invalid URI: \"" + std::string(input) + "\"");
  }

  Uri result;
  result.scheme_ = lower(range(u.scheme));
  result.host_ = range(u.hostText);
  result.ipv6_ = u.hostData.ip6 != nullptr || u.hostData.ipFuture.first != nullptr;
  result.ipLiteral_ = result.ipv6_ || u.hostData.ip4 != nullptr;
  if (!result.ipLiteral_) result.host_ = lower(result.host_);

  const std::string portText = range(u.portText);
  if (!portText.empty()) {
    // The length test comes first so that stoi sees at most five digits and cannot overflow:
    // "99999" reaches it and fails the range test.
    if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit) ||
        std::stoi(portText) > 65535) {
      throw std::invalid_argument("Invalid URI: \"" + std::string(input) + "\" has a bad port");
    }
    result.port_ = std::stoi(portText);
  } else if (result.scheme_ == "http") {
    result.port_ = 80;
  } else if (result.scheme_ == "https") {
    result.port_ = 443;
  }

  std::string path;
  for (const UriPathSegmentA* seg = u.pathHead; seg != nullptr; seg = seg->next) {
    path += '/';
    path += range(seg->text);
  }
  if (path.empty()) path = "/";
  result.pathAndQuery_ = path;
  // Testing the pointer, not the text, keeps an empty query: "/a?" stays "/a?".
  if (u.query.first != nullptr) result.pathAndQuery_ += "?" + range(u.query);

  int chars = 0;
  if (uriToStringCharsRequiredA(&u, &chars) != URI_SUCCESS) {
    throw std::invalid_argument("Invalid URI: \"" + std::string(input) + "\"");
  }
  // The required count leaves out the terminator that uriToStringA also writes, hence one char
  // more, dropped again below.
  std::string text(static_cast<size_t>(chars) + 1, '\0');
  if (uriToStringA(text.data(), &u, chars + 1, nullptr) != URI_SUCCESS) {
    throw std::invalid_argument("Invalid URI: \"" + std::string(input) + "\"");
  }
  text.resize(static_cast<size_t>(chars));
  result.text_ = text;
  return result;
}

} // namespace qm
