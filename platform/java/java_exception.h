// A failed call across the plugin bridge: missing class or method, wrong argument or result kind.
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

class JavaException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace qm
