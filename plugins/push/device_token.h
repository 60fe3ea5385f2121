// The device's token with the push service: 128 random bits as 32 hexadecimal digits, made once
// and kept in private storage ("velmora_device_token", owner-only, written atomically). A
// damaged file is replaced by a new token. The token is the device's identity on the broker, so
// it is never logged. Any thread; callers serialise calls for one directory.
#pragma once

#include <filesystem>
#include <string>

class DeviceToken {
public:
  static constexpr const char* kFileName = "velmora_device_token";

  // Throws std::runtime_error when the token can be neither read nor stored.
  static std::string loadOrCreate(const std::filesystem::path& storageDir);
};
