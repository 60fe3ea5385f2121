// Frame time as the frame loop advances it. Nothing here reads the wall clock: the host (or a
// test) chooses each frame's duration. Main thread only.
#pragma once

#include <cstdint>

namespace qm {

class Time {
public:
  static constexpr float kFixedDeltaTime = 0.02f;

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  uint64_t frameCount() const { return frameCount_; }

  // Called by the frame loop at the start of a frame lasting `unscaled` seconds.
  void advance(float unscaled);

private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  float timeScale_ = 1;
  uint64_t frameCount_ = 0;
};

} // namespace qm
