#include "platform/core/thread_pool.h"

#include "platform/core/guard.h"

#include "platform/core/log.h"

#include <exception>
#include <sys/resource.h>
#include <unistd.h>

namespace qm {

namespace {
thread_local ThreadPool* currentPool = nullptr;
} // namespace

ThreadPool::CancelHook::CancelHook(CancelHook&& other) noexcept : pool_(other.pool_), id_(other.id_) {
  other.pool_ = nullptr;
}

ThreadPool::CancelHook& ThreadPool::CancelHook::operator=(CancelHook&& other) noexcept {
  if (this != &other) {
    reset();
    pool_ = other.pool_;
    id_ = other.id_;
    other.pool_ = nullptr;
  }
  return *this;
}

void ThreadPool::CancelHook::reset() {
  if (pool_) pool_->removeHook(id_);
  pool_ = nullptr;
}

ThreadPool::ThreadPool(size_t maxThreads, bool lowPriority)
    : maxThreads_(maxThreads == 0 ? 1 : maxThreads), lowPriority_(lowPriority) {}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  std::call_once(joined_, [this] {
    for (auto& w : workers_) w.join();
  });
}

void ThreadPool::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      jobs_.push_back(std::move(job));
      job = nullptr;
      // Each idle worker takes one waiting job; a job more than that starts a worker.
      if (jobs_.size() > idle_ && workers_.size() < maxThreads_) workers_.emplace_back([this] { run(); });
    }
  }
  if (job) {
    Log::warning("Worker job dropped: the pool has stopped");
    return;
  }
  wake_.notify_one();
}

void ThreadPool::stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  cancelled_ = true;
  {
    std::lock_guard lock(hooksMutex_);
    for (auto& [id, interrupt] : hooks_) interrupt();
  }
  wake_.notify_all();
  std::call_once(joined_, [this] {
    for (auto& w : workers_) w.join();
  });
  // The dropped jobs' captures (requests, callbacks) go here, after the workers, on this thread.
}

bool ThreadPool::cancelRequested() { return currentPool && currentPool->cancelled_.load(); }

ThreadPool::CancelHook ThreadPool::onCancel(std::function<void()> interrupt) {
  ThreadPool* pool = currentPool;
  if (!pool) return {};
  std::lock_guard lock(pool->hooksMutex_);
  if (pool->cancelled_.load()) {
    interrupt();
    return {};
  }
  uint64_t id = pool->nextHook_++;
  pool->hooks_.emplace(id, std::move(interrupt));
  return CancelHook(pool, id);
}

void ThreadPool::removeHook(uint64_t id) {
  std::lock_guard lock(hooksMutex_);
  hooks_.erase(id);
}

size_t ThreadPool::threadCount() const {
  std::lock_guard lock(mutex_);
  return workers_.size();
}

size_t ThreadPool::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + running_;
}

ThreadPool& ThreadPool::shared() {
  // Never destroyed, so that a late post() from a static destructor finds a stopped pool, not a
  // destroyed one. The host's shutdown stops it (cancel, then join) before the statics the
  // transfers use go away.
  static auto* pool = new ThreadPool(16, true);
  return *pool;
}

void ThreadPool::run() {
  if (lowPriority_) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  currentPool = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    // A worker that finished its job is idle in the same step, so a job posted once pending()
    // is 0 finds it and starts no other.
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    guard("Job", "a worker", job);
    job = nullptr; // what the job holds is released outside the lock
    lock.lock();
    --running_;
  }
}

} // namespace qm
