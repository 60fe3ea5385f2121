// The error the response reader raises for a malformed or cut-off response ("Bad Status Code",
// a line or header block over its limit, a truncated body). Immutable; safe to share.
#pragma once

#include <stdexcept>
#include <string>

namespace HTTP {

class HTTPException : public std::runtime_error {
public:
  explicit HTTPException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace HTTP
