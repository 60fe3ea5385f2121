/*
 * Compares each direction with the last one sent, by angle and by time, and returns it only when
 * both limits are passed.
 */
#include "app/tour/direction_throttle.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace {

glm::dvec3 unit(const TourPoint& p) {
  const double yaw = glm::radians(static_cast<double>(p.yaw)), pitch = glm::radians(static_cast<double>(p.pitch));
  return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

} // namespace

float DirectionThrottle::degreesBetween(const TourPoint& a, const TourPoint& b) {
  // Rounding can push the product just past 1, where acos would give NaN.
  const double cosine = std::clamp(glm::dot(unit(a), unit(b)), -1.0, 1.0);
  return static_cast<float>(glm::degrees(std::acos(cosine)));
}

std::optional<TourPoint> DirectionThrottle::next(const TourPoint& direction, double now) {
  // Measuring from the direction sent, not the last one seen, lets slow turns add up.
  if (sent_ && (now - sentAt_ < kMinInterval || degreesBetween(*sent_, direction) <= kMinDegrees)) return std::nullopt;
  sent_ = direction;
  sentAt_ = now;
  return direction;
}
