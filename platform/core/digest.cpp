/*
 * Computes an MD5 digest with one call into the loaded OpenSSL library, and throws when that call
 * fails or yields a length other than 16.
 */
#include "platform/core/digest.h"

#include "platform/core/openssl_library.h"

#include <stdexcept>

namespace qm {

std::array<uint8_t, 16> Digest::md5(std::span<const uint8_t> bytes) {
  std::array<uint8_t, 16> out{};
  unsigned int length = 0;
  const OpenSslLibrary& ssl = OpenSslLibrary::require();
  if (ssl.EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, ssl.EVP_md5(), nullptr) != 1 ||
      length != out.size())
    throw std::runtime_error("MD5 digest failed");
  return out;
}

} // namespace qm
