/*
 * Computes eased values for animations from a start b, a distance c, an elapsed time t and a
 * duration d. FreloCurves::evaluate picks a function through a table indexed by the curve's
 * numeric value and calls it; the functions keep no state, so a value depends on the arguments
 * alone. In-out curves scale time to 0..2 and join two halves at b + c / 2.
 */
#include "framework/frelo_curve.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Frelo {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// Every function clamps first: past the end the curve holds its final value.
float clampTo(float t, float d) { return t > d ? d : t; }

float linear(float b, float c, float t, float d) { return c * clampTo(t, d) / d + b; }
// c is the distance, not the end value: from 10 to 30 pass b = 10 and c = 20. Halfway through, t
// is 0.5 and the result is 20 * 0.25 + 10 = 15.
float easeInQuad(float b, float c, float t, float d) {
  t = clampTo(t, d) / d;
  return c * t * t + b;
}
float easeOutQuad(float b, float c, float t, float d) {
  t = clampTo(t, d) / d;
  return -c * t * (t - 2) + b;
}
float easeInOutQuad(float b, float c, float t, float d) {
  t = clampTo(t, d) / (d / 2);
  if (t < 1) return c / 2 * t * t + b;
  // With b = 0, c = 10, d = 2 and t = 1, the scaled time is 1 and becomes 0 here, giving -5 * (0 -
  // 1) = 5, which is where the first half arrives too.
  t -= 1;
  return -c / 2 * (t * (t - 2) - 1) + b;
}
float easeInCubic(float b, float c, float t, float d) {
  t = clampTo(t, d) / d;
  return c * t * t * t + b;
}
float easeOutCubic(float b, float c, float t, float d) {
  // Shifts time to -1..0, so the cube runs from -1 to 0 and adding 1 makes it rise from 0 to 1.
  // Halfway, -0.125 + 1 gives 0.875 of the distance.
  t = clampTo(t, d) / d - 1;
  return c * (t * t * t + 1) + b;
}
float easeInOutCubic(float b, float c, float t, float d) {
  t = clampTo(t, d) / (d / 2);
  if (t < 1) return c / 2 * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t + 2) + b;
}
float easeInQuart(float b, float c, float t, float d) {
  t = clampTo(t, d) / d;
  return c * t * t * t * t + b;
}
float easeOutQuart(float b, float c, float t, float d) {
  t = clampTo(t, d) / d - 1;
  // An even power loses the sign of the shifted time, hence the negated c and the - 1 where the
  // cubic and quintic forms use + 1.
  return -c * (t * t * t * t - 1) + b;
}
float easeInOutQuart(float b, float c, float t, float d) {
  t = clampTo(t, d) / (d / 2);
  if (t < 1) return c / 2 * t * t * t * t + b;
  // Maps the second half, 1..2, to -1..0: at -1 the next line gives c / 2, at 0 the full c.
  t -= 2;
  return -c / 2 * (t * t * t * t - 2) + b;
}
float easeInQuint(float b, float c, float t, float d) {
  t = clampTo(t, d) / d;
  return c * t * t * t * t * t + b;
}
float easeOutQuint(float b, float c, float t, float d) {
  t = clampTo(t, d) / d - 1;
  return c * (t * t * t * t * t + 1) + b;
}
float easeInOutQuint(float b, float c, float t, float d) {
  t = clampTo(t, d) / (d / 2);
  if (t < 1) return c / 2 * t * t * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t * t * t + 2) + b;
}
float easeInSine(float b, float c, float t, float d) { return -c * std::cos(clampTo(t, d) / d * kHalfPi) + c + b; }
float easeOutSine(float b, float c, float t, float d) { return c * std::sin(clampTo(t, d) / d * kHalfPi) + b; }
float easeInOutSine(float b, float c, float t, float d) {
  return -c / 2 * (std::cos(std::numbers::pi_v<float> * clampTo(t, d) / d) - 1) + b;
}
// The exponential curves have no special case at their ends (2^-10 at the start of easeIn).
float easeInExpo(float b, float c, float t, float d) { return c * std::exp2(10 * (clampTo(t, d) / d - 1)) + b; }
// Starts exactly at b but stops 2^-10 of the distance short: with c = 1024 it ends at b + 1023.
float easeOutExpo(float b, float c, float t, float d) { return c * (-std::exp2(-10 * clampTo(t, d) / d) + 1) + b; }
// With c = 2048 it starts at b + 1, passes b + 1024 in the middle and ends at b + 2047.
float easeInOutExpo(float b, float c, float t, float d) {
  t = clampTo(t, d) / (d / 2);
  if (t < 1) return c / 2 * std::exp2(10 * (t - 1)) + b;
  t -= 1;
  return c / 2 * (-std::exp2(-10 * t) + 2) + b;
}
float easeInCirc(float b, float c, float t, float d) {
  // The clamp matters most in the circular curves: a ratio above 1 would make the square root's
  // argument negative and the result NaN.
  t = clampTo(t, d) / d;
  return -c * (std::sqrt(1 - t * t) - 1) + b;
}
float easeOutCirc(float b, float c, float t, float d) {
  t = clampTo(t, d) / d - 1;
  return c * std::sqrt(1 - t * t) + b;
}
float easeInOutCirc(float b, float c, float t, float d) {
  t = clampTo(t, d) / (d / 2);
  if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
  t -= 2;
  return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}

// The order must follow the numeric values of FRELO_CURVE, since function() indexes by them. Too
// many entries fail to compile; too few leave null slots, which evaluate() plays as linear.
constexpr std::array<EasingFunction, FreloCurves::kCount> kTable = {
    linear,         easeInQuad,  easeOutQuad,  easeInOutQuad,  easeInCubic, easeOutCubic,
    easeInOutCubic, easeInQuart, easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint,
    easeInOutQuint, easeInSine,  easeOutSine,  easeInOutSine,  easeInExpo,  easeOutExpo,
    easeInOutExpo,  easeInCirc,  easeOutCirc,  easeInOutCirc};

} // namespace

// The unnamed pointer is never read; its type alone selects this overload. The list is static, so
// the returned reference stays valid after the call.
const std::vector<std::pair<const char*, FRELO_CURVE>>& enumNames(FRELO_CURVE*) {
  static const std::vector<std::pair<const char*, FRELO_CURVE>> names = {
      {"LINEAR", FRELO_CURVE::LINEAR},
      {"EASEINQUAD", FRELO_CURVE::EASEINQUAD},
      {"EASEOUTQUAD", FRELO_CURVE::EASEOUTQUAD},
      {"EASEINOUTQUAD", FRELO_CURVE::EASEINOUTQUAD},
      {"EASEINCUBIC", FRELO_CURVE::EASEINCUBIC},
      {"EASEOUTCUBIC", FRELO_CURVE::EASEOUTCUBIC},
      {"EASEINOUTCUBIC", FRELO_CURVE::EASEINOUTCUBIC},
      {"EASEINQUART", FRELO_CURVE::EASEINQUART},
      {"EASEOUTQUART", FRELO_CURVE::EASEOUTQUART},
      {"EASEINOUTQUART", FRELO_CURVE::EASEINOUTQUART},
      {"EASEINQUINT", FRELO_CURVE::EASEINQUINT},
      {"EASEOUTQUINT", FRELO_CURVE::EASEOUTQUINT},
      {"EASEINOUTQUINT", FRELO_CURVE::EASEINOUTQUINT},
      {"EASEINSINE", FRELO_CURVE::EASEINSINE},
      {"EASEOUTSINE", FRELO_CURVE::EASEOUTSINE},
      {"EASEINOUTSINE", FRELO_CURVE::EASEINOUTSINE},
      {"EASEINEXPO", FRELO_CURVE::EASEINEXPO},
      {"EASEOUTEXPO", FRELO_CURVE::EASEOUTEXPO},
      {"EASEINOUTEXPO", FRELO_CURVE::EASEINOUTEXPO},
      {"EASEINCIRC", FRELO_CURVE::EASEINCIRC},
      {"EASEOUTCIRC", FRELO_CURVE::EASEOUTCIRC},
      {"EASEINOUTCIRC", FRELO_CURVE::EASEINOUTCIRC}};
  return names;
}

// The range check comes before the table access; an unknown value yields null, which callers must
// test before calling.
EasingFunction FreloCurves::function(FRELO_CURVE curve) {
  return isKnown(curve) ? kTable[static_cast<size_t>(curve)] : nullptr;
}

float FreloCurves::evaluate(FRELO_CURVE curve, float start, float distance, float elapsed, float duration) {
  EasingFunction f = function(curve);
  // An unknown curve still moves from start to start + distance, at constant speed.
  return (f ? f : linear)(start, distance, elapsed, duration);
}

} // namespace Frelo
