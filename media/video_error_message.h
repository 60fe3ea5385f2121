// The video plugin's error message ("_OnError"), a JSON object {"Id": n, "Code": n, "Message": text}
// with whole 32-bit numbers. Anything else reads as nothing (the message is ignored). Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct VideoErrorMessage {
  int32_t id = 0;
  int32_t code = 0;
  std::string message;

  static std::optional<VideoErrorMessage> parse(std::string_view text);
};
