// The 22 easing curves of the framework's animations (Robert Penner's easing equations) and
// the fixed table that evaluates them. Each takes (start, distance, elapsed, duration); an
// elapsed time past the duration counts as the duration, one below zero is used as it is.
// Pure functions: any thread.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Frelo {

enum class FRELO_CURVE : int32_t {
  LINEAR = 0,
  EASEINQUAD = 1,
  EASEOUTQUAD = 2,
  EASEINOUTQUAD = 3,
  EASEINCUBIC = 4,
  EASEOUTCUBIC = 5,
  EASEINOUTCUBIC = 6,
  EASEINQUART = 7,
  EASEOUTQUART = 8,
  EASEINOUTQUART = 9,
  EASEINQUINT = 10,
  EASEOUTQUINT = 11,
  EASEINOUTQUINT = 12,
  EASEINSINE = 13,
  EASEOUTSINE = 14,
  EASEINOUTSINE = 15,
  EASEINEXPO = 16,
  EASEOUTEXPO = 17,
  EASEINOUTEXPO = 18,
  EASEINCIRC = 19,
  EASEOUTCIRC = 20,
  EASEINOUTCIRC = 21,
};
const std::vector<std::pair<const char*, FRELO_CURVE>>& enumNames(FRELO_CURVE*);

using EasingFunction = float (*)(float start, float distance, float elapsed, float duration);

class FreloCurves {
public:
  static constexpr int kCount = 22;
  static bool isKnown(FRELO_CURVE curve) { return static_cast<uint32_t>(curve) < kCount; }
  // The curve's function; null for a value outside the table.
  static EasingFunction function(FRELO_CURVE curve);
  // The curve's value; a value outside the table eases linearly.
  static float evaluate(FRELO_CURVE curve, float start, float distance, float elapsed, float duration);
};

} // namespace Frelo
