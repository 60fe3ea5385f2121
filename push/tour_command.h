// A command of the teacher's guided tour, as the console publishes it (retained) on the class's
// command topic: a JSON object {"picture": NAME, "point": {"yaw": DEG, "pitch": DEG}} (the point
// is optional: none yet), or {"end": true}; an empty payload (the retained command cleared) ends
// the tour too. Yaw 0 is the middle of the picture, positive to the right (-180..180); pitch 0
// the horizon, positive up (-90..90). Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TourPoint {
  float yaw = 0;
  float pitch = 0;
};

struct TourCommand {
  bool ended = false;
  std::string picture; // a picture name of the content pack ("Earth3"); empty: none chosen
  std::optional<TourPoint> point;

  // Nothing for a payload that is neither a command nor empty (dropped with a warning by the
  // caller). A picture name must be a plain file name: letters, digits, "_" and "-".
  static std::optional<TourCommand> parse(std::string_view payload);
};
