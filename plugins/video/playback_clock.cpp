/*
 * Works out the position on demand, so nothing has to tick: a base plus the source time since
 * startedAt_, scaled by the rate.
 */
#include "plugins/video/playback_clock.h"

#include <chrono>

PlaybackClock::TimeSource PlaybackClock::steadySource() {
  return [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
}

PlaybackClock::PlaybackClock(TimeSource source) : source_(std::move(source)) {}

double PlaybackClock::position() const {
  if (!running_) return base_;
  // From base 10 at rate 2, three seconds later gives 16.
  return base_ + (source_() - startedAt_) * rate_;
}

void PlaybackClock::play() {
  if (running_) return;
  startedAt_ = source_();
  running_ = true;
}

void PlaybackClock::pause() {
  if (!running_) return;
  // Read while running_ is still true, or the time just played would be lost.
  base_ = position();
  running_ = false;
}

void PlaybackClock::seek(double position) {
  base_ = position;
  startedAt_ = source_();
}

void PlaybackClock::setRate(float rate) {
  // Re-base first so the time already played keeps the old rate.
  base_ = position();
  startedAt_ = source_();
  rate_ = rate;
}
