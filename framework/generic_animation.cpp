/*
 * Turns frame times into an eased value. NextTick() first uses up Delay, then counts
 * CurrentDuration down, starts another play while Repeat allows it, and passes the value to Tick
 * or finishes through End.
 */
#include "framework/generic_animation.h"

#include "platform/core/log.h"

#include <cmath>

namespace Frelo {

const std::vector<std::pair<const char*, FRELO_ANIMATION_TYPE>>& enumNames(FRELO_ANIMATION_TYPE*) {
  static const std::vector<std::pair<const char*, FRELO_ANIMATION_TYPE>> names = {
      {"ONCE", FRELO_ANIMATION_TYPE::ONCE},
      {"LOOP", FRELO_ANIMATION_TYPE::LOOP},
      {"PINGPONG", FRELO_ANIMATION_TYPE::PINGPONG},
      {"PINGPONG_LOOP", FRELO_ANIMATION_TYPE::PINGPONG_LOOP}};
  return names;
}

GenericAnimation::GenericAnimation(FRELO_ANIMATION_TYPE type, FRELO_CURVE curve, float delay, float duration,
                                   float repeat, TickDelegate tick, EndDelegate end)
    : Type(type), Curve(curve), Duration(duration), Delay(delay), Repeat(repeat), Tick(std::move(tick)),
      End(std::move(end)), CurrentDuration(duration) {}

// Returns true only on the frame that calls End. That frame makes no Tick call, so an exact final
// value has to be set in End.
bool GenericAnimation::NextTick(float realDelta) {
  float d = realDelta;
  if (Delay > 0) {
    Delay -= d;
    if (Delay > 0) return false;
    // With Delay 0.1 and a frame of 0.25, Delay becomes -0.15 and 0.15 goes to the animation.
    d = -Delay; // the part of the frame after the delay ran out
  }
  CurrentDuration -= d;
  if (CurrentDuration <= 0) {
    // At most one more play per frame; the overrun carries into it.
    if (std::isinf(Repeat)) {
      CurrentDuration += Duration;
      ++CurrentLoop;
    } else if (Repeat >= 2) {
      // A Repeat of 3 falls to 2, then 1, giving three plays in all.
      CurrentDuration += Duration;
      Repeat -= 1;
      ++CurrentLoop;
    } else if (Repeat > 1) {
      CurrentDuration += Repeat * Duration;
      Repeat = 1;
      ++CurrentLoop;
    }
  }
  if (CurrentDuration <= 0 && !End.empty()) {
    Ended = true;
    End();
    return true;
  }
  if (!warnedCurve_ && !FreloCurves::isKnown(Curve)) {
    warnedCurve_ = true;
    qm::Log::warning("Unknown animation curve " + std::to_string(static_cast<int32_t>(Curve)) + ": easing linearly");
  }
  // A play of no length is over as soon as it starts.
  float p = Duration > 0 ? (Duration - CurrentDuration) / Duration : 1.0f;
  float v = FreloCurves::evaluate(Curve, 0, 1, p, 1);
  // Folds the value: 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5 again.
  if (Type == FRELO_ANIMATION_TYPE::PINGPONG) v = 1 - std::fabs(2 * v - 1);
  Tick(d, v, CurrentLoop);
  return false;
}

} // namespace Frelo
