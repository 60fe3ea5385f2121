// Paces the view direction a guided device publishes: a direction goes out only when it has
// turned more than kMinDegrees from the one sent last (the angle between the two directions
// on the sphere) and at least kMinInterval after it, so a device sends at most four a second
// and nothing while it holds still. The first direction always goes out. Pure; one thread.
#pragma once

#include "push/tour_command.h"

#include <optional>

class DirectionThrottle {
public:
  static constexpr float kMinDegrees = 2.0f;
  static constexpr double kMinInterval = 0.25; // seconds

  // `now` in seconds on any steady clock; the direction to send now, if any.
  std::optional<TourPoint> next(const TourPoint& direction, double now);
  // Forgets what was sent: the next direction goes out (a new picture, a new join).
  void reset() { sent_.reset(); }

  // The angle in degrees between two directions.
  static float degreesBetween(const TourPoint& a, const TourPoint& b);

private:
  std::optional<TourPoint> sent_;
  double sentAt_ = 0;
};
