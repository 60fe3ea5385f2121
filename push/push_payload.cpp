/*
 * Decodes a payload in two stages: the text is parsed into a JSON object within the depth limit,
 * then each member is looked up and type-checked before conversion. One wrong member rejects the
 * whole payload, so a caller gets a complete result or nothing.
 */
#include "push/push_payload.h"

#include "platform/core/json_read.h"

using nlohmann::json;

namespace {

// Null when the name is absent; otherwise the pointer leads into the object and is valid only
// while that lives.
const json* member(const json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

} // namespace

std::optional<RemoteNotification> PushPayload::notification(std::string_view text) {
  auto decoded = qm::parseJsonObject(text, kMaxDepth);
  if (!decoded) return std::nullopt;
  RemoteNotification out;
  if (const json* message = member(*decoded, "message"); message && !message->is_null()) {
    if (!message->is_string()) return std::nullopt;
    out.message = message->get<std::string>();
  }
  if (const json* info = member(*decoded, "info"); info && !info->is_null()) {
    if (!info->is_object()) return std::nullopt;
    out.info = info->get<PushInfoMap>();
  }
  if (const json* running = member(*decoded, "AppIsRunning"); running && !running->is_null()) {
    // As a number, 1 or 0.5 gives true and 0 gives false.
    if (running->is_boolean()) out.appIsRunning = running->get<bool>();
    else if (running->is_number()) out.appIsRunning = running->get<double>() != 0;
    else return std::nullopt;
  }
  return out;
}

std::optional<BeaconRegion> PushPayload::beacon(std::string_view text) {
  auto decoded = qm::parseJsonObject(text, kMaxDepth);
  if (!decoded) return std::nullopt;
  const json* uuid = member(*decoded, "UUID");
  if (!uuid || !uuid->is_string()) return std::nullopt;
  BeaconRegion out;
  out.uuid = uuid->get<std::string>();
  // An absent number keeps its default of -1; a present one has to convert.
  for (auto [name, into] : {std::pair{"Major", &out.major}, std::pair{"Minor", &out.minor}}) {
    const json* value = member(*decoded, name);
    if (!value) continue;
    auto number = qm::jsonInt32(*value);
    if (!number) return std::nullopt;
    *into = *number;
  }
  return out;
}
