/*
 * Adds each frame's length, negative counted as zero, to a scaled and an unscaled clock.
 */
#include "platform/core/time.h"

namespace qm {

void Time::advance(float unscaled) {
  if (unscaled < 0) unscaled = 0;
  unscaledDeltaTime_ = unscaled;
  deltaTime_ = unscaled * timeScale_;
  unscaledTime_ += unscaled;
  time_ += deltaTime_;
  ++frameCount_;
}

} // namespace qm
