#include "platform/core/thread_pool.h"

#include "platform/core/guard.h"

#include "platform/core/log.h"

#include <exception>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <sys/resource.h>
#include <unistd.h>

namespace qm {

namespace {

thread_local ThreadPool* currentPool = nullptr;

// What a new worker needs before it runs: its pool, and the cores it may use once it has started.
struct WorkerStart {
  ThreadPool* pool = nullptr;
  bool widen = false;
  cpu_set_t allowed;
};

} // namespace

void* ThreadPool::workerMain(void* arg) {
  std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(arg));
  if (start->widen) sched_setaffinity(0, sizeof start->allowed, &start->allowed);
  start->pool->run();
  return nullptr;
}

// A new thread is queued on its creator's core, and this kernel may leave it there behind the
// creator for milliseconds while another core the process may use stays idle (a picture's lower
// band then waited, or took turns with the upper band on one core). So a worker is started on the
// other cores and takes back all of them as it begins, staying wherever it started.
void ThreadPool::startWorker() {
  auto start = std::make_unique<WorkerStart>();
  start->pool = this;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  CPU_ZERO(&start->allowed);
  const int here = sched_getcpu();
  if (here >= 0 && here < CPU_SETSIZE && sched_getaffinity(0, sizeof start->allowed, &start->allowed) == 0 &&
      CPU_ISSET(here, &start->allowed) && CPU_COUNT(&start->allowed) > 1) {
    cpu_set_t away = start->allowed;
    CPU_CLR(here, &away);
    start->widen = pthread_attr_setaffinity_np(&attr, sizeof away, &away) == 0;
  }
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, &ThreadPool::workerMain, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "cannot start a worker thread");
  (void)start.release(); // the worker owns it now
  workers_.push_back(thread);
}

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
    for (pthread_t w : workers_) pthread_join(w, nullptr);
  });
}

void ThreadPool::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      jobs_.push_back(std::move(job));
      job = nullptr;
      // Each idle worker takes one waiting job; a job more than that starts a worker.
      if (jobs_.size() > idle_ && workers_.size() < maxThreads_) startWorker();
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
    for (pthread_t w : workers_) pthread_join(w, nullptr);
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
