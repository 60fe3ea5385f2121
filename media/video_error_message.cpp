/*
 * Builds a VideoErrorMessage only after the text has parsed as an object and both numbers and the
 * message have been found with the right types.
 */
#include "media/video_error_message.h"

#include "platform/core/json_read.h"

std::optional<VideoErrorMessage> VideoErrorMessage::parse(std::string_view text) {
  const auto decoded = qm::parseJsonObject(text);
  if (!decoded) return std::nullopt;
  auto member = [&](const char* name) -> std::optional<int32_t> {
    auto it = decoded->find(name);
    return it == decoded->end() ? std::nullopt : qm::jsonInt32(*it);
  };
  const auto id = member("Id");
  const auto code = member("Code");
  auto message = decoded->find("Message");
  // An empty Message is accepted; only an absent or non-string one refuses the whole text.
  if (!id || !code || message == decoded->end() || !message->is_string()) return std::nullopt;
  return VideoErrorMessage{*id, *code, message->get<std::string>()};
}
