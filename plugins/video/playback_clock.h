// A player's playback position in seconds: runs at a rate while playing, stands still while
// paused, jumps on seek. Time comes from a source that tests and benchmarks can drive; the
// default reads std::chrono::steady_clock. Not locked: the player uses it on the main thread.
#pragma once

#include <functional>

class PlaybackClock {
public:
  // Seconds from any fixed origin, never going back.
  using TimeSource = std::function<double()>;
  static TimeSource steadySource();

  explicit PlaybackClock(TimeSource source = steadySource());

  double position() const;
  bool running() const { return running_; }
  float rate() const { return rate_; }
  void play();
  void pause();
  void seek(double position);
  void setRate(float rate);

private:
  TimeSource source_;
  bool running_ = false;
  float rate_ = 1.0f;
  double base_ = 0;      // position at startedAt_
  double startedAt_ = 0; // source time when it last started or changed rate
};
