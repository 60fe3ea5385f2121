// Decoding of the push plugin's JSON callback payloads: a notification (message, info map, whether
// the application was running) and a beacon region (UUID, major, minor). A payload that breaks
// the rules decodes to nothing: not a JSON object, "message" not a string, "info" not an object,
// "AppIsRunning" neither a boolean nor a number, "UUID" not a string, "Major"/"Minor" not a whole
// number in 32-bit range, or nested deeper than kMaxDepth (so later dumps cannot exhaust the
// stack). Pure functions; any thread.
#pragma once

#include "platform/core/json_read.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

using PushInfoMap = std::map<std::string, nlohmann::json>;

struct RemoteNotification {
  std::optional<std::string> message; // absent or null: nothing
  std::optional<PushInfoMap> info;    // absent or null: nothing
  bool appIsRunning = false;          // absent or null: false; a number: not zero
};

struct BeaconRegion {
  std::string uuid;
  int32_t major = -1; // -1 when absent
  int32_t minor = -1;
};

class PushPayload {
public:
  static constexpr int kMaxDepth = qm::kJsonMaxDepth;

  static std::optional<RemoteNotification> notification(std::string_view text);
  static std::optional<BeaconRegion> beacon(std::string_view text);
};
