#include "platform/core/main_thread_queue.h"

#include "platform/core/guard.h"

namespace qm {

void MainThreadQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
}

size_t MainThreadQueue::drain() {
  {
    std::lock_guard lock(mutex_);
    // The swap is all that needs the lock. The work then runs unlocked, so it may post more, which
    // lands in pending_; a piece that throws is logged and the rest still run.
    running_.swap(pending_);
  }
  size_t n = running_.size();
  for (auto& work : running_) {
    guard("Posted work", "the main-thread queue", work);
  }
  running_.clear(); // keeps its capacity: no allocation in a steady frame
  return n;
}

size_t MainThreadQueue::size() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

} // namespace qm
