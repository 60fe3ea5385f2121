// One timed animation of a framework component: waits `Delay`, then plays `Duration` seconds
// as often as `Repeat` says (an infinite Repeat never stops), handing the eased position to its
// tick callbacks every frame and calling its end callbacks once. Time is real time: the engine's
// time scale neither slows nor stops it. All fields are public for the caller that holds it.
// Main thread only.
#pragma once

#include "framework/frelo_curve.h"
#include "platform/core/event.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Frelo {

enum class FRELO_ANIMATION_TYPE : int32_t { ONCE = 0, LOOP = 1, PINGPONG = 2, PINGPONG_LOOP = 3 };
const std::vector<std::pair<const char*, FRELO_ANIMATION_TYPE>>& enumNames(FRELO_ANIMATION_TYPE*);

// (Delta: real seconds of this frame, TimePosition: eased position, Repeat: plays completed).
using TickDelegate = qm::Event<float, float, int32_t>;
using EndDelegate = qm::Event<>;

class GenericAnimation {
public:
  GenericAnimation(FRELO_ANIMATION_TYPE type, FRELO_CURVE curve, float delay, float duration, float repeat,
                   TickDelegate tick, EndDelegate end);

  FRELO_ANIMATION_TYPE Type;
  FRELO_CURVE Curve;
  float Duration;
  float Delay;
  float Repeat;
  TickDelegate Tick;
  EndDelegate End; // no callbacks: the animation has no end and holds its last value
  float CurrentDuration;
  int32_t CurrentLoop = 0;
  bool Ended = false;

  // Advances by one frame of `realDelta` seconds; true when it ended on this frame and leaves
  // its list.
  bool NextTick(float realDelta);

private:
  bool warnedCurve_ = false;
};

} // namespace Frelo
