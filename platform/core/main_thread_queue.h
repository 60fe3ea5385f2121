// Work handed to the main thread from any thread; the frame loop runs it at the start of the
// next frame, in the order posted. Work posted while draining runs in the following frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace qm {

class MainThreadQueue {
public:
  void post(std::function<void()> work);
  // Main thread: runs what was posted before the call. Returns how many ran.
  size_t drain();
  size_t size() const;

private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

} // namespace qm
