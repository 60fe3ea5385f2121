// A fixed set of worker threads taking jobs from one queue. post() may be called from any
// thread; jobs run in the order posted, on whichever worker is free. The destructor finishes
// every job already posted, then joins the workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

class ThreadPool {
public:
  // lowPriority lowers each worker's scheduling priority (nice 10), as background transfers want.
  explicit ThreadPool(size_t threads, bool lowPriority = false);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void post(std::function<void()> job);
  size_t threadCount() const { return workers_.size(); }
  // Jobs posted and not yet finished.
  size_t pending() const;

  // The process-wide pool for network transfers, sized for the twelve parallel picture downloads.
  // It lives until the process ends (its workers are not joined at exit).
  static ThreadPool& shared();

private:
  void run(bool lowPriority);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

} // namespace qm
