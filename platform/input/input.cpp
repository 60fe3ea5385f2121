/*
 * Builds each frame's keys and touches from what was queued. beginFrame() takes one queued touch
 * frame, or the live touches once that queue is empty; keys queued during a frame show in the
 * next. Drags and pinches are written out ahead as queued frames.
 */
#include "platform/input/input.h"

namespace qm {

void Input::beginFrame() {
  keysDown_.clear();
  keysDown_.swap(pendingKeys_);
  if (!touchFrames_.empty()) {
    touches_ = std::move(touchFrames_.front());
    touchFrames_.pop_front();
  } else {
    touches_ = live_;
  }
}

void Input::queueDrag(glm::vec2 from, glm::vec2 delta, int frames) {
  if (frames < 1) frames = 1;
  glm::vec2 step = delta / static_cast<float>(frames);
  glm::vec2 at = from;
  // Began and Ended get frames of their own, so five moves take seven frames.
  queueTouchFrame({Touch{0, at, {0, 0}, TouchPhase::Began}});
  for (int i = 0; i < frames; ++i) {
    at += step;
    queueTouchFrame({Touch{0, at, step, TouchPhase::Moved}});
  }
  queueTouchFrame({Touch{0, at, {0, 0}, TouchPhase::Ended}});
}

void Input::queuePinch(glm::vec2 centre, float distance, int frames) {
  if (frames < 1) frames = 1;
  float start = 200.0f;
  // Each finger covers half: 100 pixels over 5 frames is 10 per finger per frame.
  float stepEach = distance / 2.0f / static_cast<float>(frames);
  glm::vec2 a = centre - glm::vec2(start / 2, 0), b = centre + glm::vec2(start / 2, 0);
  queueTouchFrame({Touch{0, a, {0, 0}, TouchPhase::Began}, Touch{1, b, {0, 0}, TouchPhase::Began}});
  for (int i = 0; i < frames; ++i) {
    a.x -= stepEach;
    b.x += stepEach;
    queueTouchFrame({Touch{0, a, {-stepEach, 0}, TouchPhase::Moved}, Touch{1, b, {stepEach, 0}, TouchPhase::Moved}});
  }
  queueTouchFrame({Touch{0, a, {0, 0}, TouchPhase::Ended}, Touch{1, b, {0, 0}, TouchPhase::Ended}});
}

} // namespace qm
