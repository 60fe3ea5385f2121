// Message digests over bytes (OpenSSL, opened by the first digest). Pure functions: any thread;
// they throw std::runtime_error when OpenSSL cannot be opened.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qm {

class Digest {
public:
  static std::array<uint8_t, 16> md5(std::span<const uint8_t> bytes);
  static std::array<uint8_t, 16> md5(std::string_view text) {
    return md5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
};

} // namespace qm
