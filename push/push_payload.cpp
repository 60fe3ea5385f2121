#include "push/push_payload.h"

#include "platform/core/json_number.h"

using nlohmann::json;

namespace {

// An object, or nothing for anything else (bad syntax, another type, nesting too deep).
std::optional<json> parseObject(std::string_view text) {
  bool tooDeep = false;
  json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t, json&) {
    if (depth > PushPayload::kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  json decoded = json::parse(text.begin(), text.end(), limit, false);
  if (tooDeep || !decoded.is_object()) return std::nullopt;
  return decoded;
}

const json* member(const json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

} // namespace

std::optional<RemoteNotification> PushPayload::notification(std::string_view text) {
  auto decoded = parseObject(text);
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
    if (running->is_boolean()) out.appIsRunning = running->get<bool>();
    else if (running->is_number()) out.appIsRunning = running->get<double>() != 0;
    else return std::nullopt;
  }
  return out;
}

std::optional<BeaconRegion> PushPayload::beacon(std::string_view text) {
  auto decoded = parseObject(text);
  if (!decoded) return std::nullopt;
  const json* uuid = member(*decoded, "UUID");
  if (!uuid || !uuid->is_string()) return std::nullopt;
  BeaconRegion out;
  out.uuid = uuid->get<std::string>();
  for (auto [name, into] : {std::pair{"Major", &out.major}, std::pair{"Minor", &out.minor}}) {
    const json* value = member(*decoded, name);
    if (!value) continue;
    auto number = qm::jsonInt32(*value);
    if (!number) return std::nullopt;
    *into = *number;
  }
  return out;
}
