// Touches and keys as the application reads them during a frame. The host (window or script)
// queues what happens; beginFrame() makes it this frame's state. A queued key is "down" for
// exactly one frame. Main thread only.
#pragma once

#include <deque>
#include <glm/glm.hpp>
#include <set>
#include <vector>

namespace qm {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};      // pixels, origin bottom left
  glm::vec2 deltaPosition{0.0f}; // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Back, Enter, Tab, Left, Right, Up, Down };

class Input {
public:
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  bool getKeyDown(Key key) const { return keysDown_.count(key) > 0; }

  // Host side. Each queued frame of touches is played in one frame, in order.
  void queueTouchFrame(std::vector<Touch> touches) { touchFrames_.push_back(std::move(touches)); }
  // Touches held as they are until changed (a window's mouse drag).
  void setLiveTouches(std::vector<Touch> touches) { live_ = std::move(touches); }
  void queueKeyDown(Key key) { pendingKeys_.insert(key); }
  bool hasQueuedTouches() const { return !touchFrames_.empty(); }
  void beginFrame();

  // A one-finger drag of (dx, dy) pixels spread over `frames` frames, starting at `from`.
  void queueDrag(glm::vec2 from, glm::vec2 delta, int frames = 5);
  // Two fingers moving apart by `distance` pixels (negative: together) over `frames` frames.
  void queuePinch(glm::vec2 centre, float distance, int frames = 5);

private:
  std::vector<Touch> touches_;
  std::vector<Touch> live_;
  std::deque<std::vector<Touch>> touchFrames_;
  std::set<Key> pendingKeys_;
  std::set<Key> keysDown_;
};

} // namespace qm
