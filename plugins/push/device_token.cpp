/*
 * Returns the token kept in the storage directory, or makes one from the kernel's random bytes and
 * stores it before handing it out, so a caller never holds a token that was not written.
 */
#include "plugins/push/device_token.h"

#include "plugins/push/push_topics.h"

#include "platform/core/file_system.h"
#include "platform/core/log.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <sys/random.h>

namespace {

std::string randomToken() {
  uint8_t bytes[16];
  size_t got = 0;
  // getrandom may be interrupted by a signal or return fewer bytes than asked, so the loop
  // continues from what it has.
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes for the device token");
    }
    got += static_cast<size_t>(n);
  }
  static const char* digits = "0123456789abcdef";
  std::string token;
  for (uint8_t b : bytes) {
    // High half first: byte 0x3f becomes "3f".
    token += digits[b >> 4];
    token += digits[b & 15];
  }
  return token;
}

} // namespace

std::string DeviceToken::loadOrCreate(const std::filesystem::path& storageDir) {
  const auto file = storageDir / kFileName;
  if (auto stored = qm::FileSystem::readText(file)) {
    if (PushTopics::validToken(*stored)) return *stored;
    qm::Log::warning("push: the stored device token is damaged; making a new one");
  }
  std::string token = randomToken();
  // Owner-only (0600). A token that cannot be kept would change at every start: push stays off.
  if (auto written = qm::FileSystem::writeAtomically(file, token); !written) throw std::runtime_error(written.error());
  return token;
}
