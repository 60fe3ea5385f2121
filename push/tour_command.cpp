/*
 * Builds a command by checking the payload in a fixed order: empty, end flag, picture, point. The
 * first broken part rejects the whole command, so a caller never gets a half-read one, and an end
 * returns before the other keys are looked at.
 */
#include "push/tour_command.h"

#include "platform/core/json_read.h"

#include <algorithm>
#include <cmath>

namespace {

bool plainName(const std::string& name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

} // namespace

std::optional<TourCommand> TourCommand::parse(std::string_view payload) {
  TourCommand command;
  if (payload.empty()) {
    command.ended = true;
    return command;
  }
  auto object = qm::parseJsonObject(payload);
  if (!object) return std::nullopt;
  // An "end" that is false or not a boolean is ignored and the other keys are still read.
  if (auto end = object->find("end"); end != object->end() && end->is_boolean() && end->get<bool>()) {
    command.ended = true;
    return command;
  }
  if (auto picture = object->find("picture"); picture != object->end() && !picture->is_null()) {
    if (!picture->is_string() || !plainName(picture->get<std::string>())) return std::nullopt;
    command.picture = picture->get<std::string>();
  }
  if (auto point = object->find("point"); point != object->end() && !point->is_null()) {
    if (!point->is_object()) return std::nullopt;
    auto yaw = point->find("yaw");
    auto pitch = point->find("pitch");
    if (yaw == point->end() || pitch == point->end() || !yaw->is_number() || !pitch->is_number()) return std::nullopt;
    const double y = yaw->get<double>(), p = pitch->get<double>();
    // The limits themselves pass: yaw 180 is accepted, 180.5 is not.
    if (!std::isfinite(y) || !std::isfinite(p) || std::fabs(y) > 180 || std::fabs(p) > 90) return std::nullopt;
    command.point = TourPoint{static_cast<float>(y), static_cast<float>(p)};
  }
  // An object without known keys, such as {}, also ends here, with no picture and no point.
  return command;
}
