#include "platform/core/thread_pool.h"

#include "platform/core/guard.h"

#include "platform/core/log.h"

#include <exception>
#include <sys/resource.h>
#include <unistd.h>

namespace qm {

ThreadPool::ThreadPool(size_t threads, bool lowPriority) {
  if (threads == 0) threads = 1;
  workers_.reserve(threads);
  for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this, lowPriority] { run(lowPriority); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& w : workers_) w.join();
}

void ThreadPool::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

size_t ThreadPool::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + running_;
}

ThreadPool& ThreadPool::shared() {
  // Never destroyed: the process may end with transfers still running, and joining them would
  // hold the exit for as long as the slowest server takes. Process exit ends the workers.
  static auto* pool = new ThreadPool(16, true);
  return *pool;
}

void ThreadPool::run(bool lowPriority) {
  if (lowPriority) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    }
    guard("Job", "a worker", job);
    std::lock_guard lock(mutex_);
    --running_;
  }
}

} // namespace qm
