// Worker threads taking jobs from one queue, started on demand: a job posted while no worker is
// free starts one more, up to the pool's limit, so a pool that is never used has none. post()
// may be called from any thread; jobs run in the order posted, on whichever worker is free. The destructor finishes
// every job already posted, then joins the workers; stop() instead cancels, then joins.
// A running job learns of a stop through cancelRequested() (polled) or through an interrupt it
// registers with onCancel() (a socket shut down under a blocking read), both from its worker.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace qm {

class ThreadPool {
public:
  // Undoes an onCancel() registration when it goes; the interrupt never runs after that.
  class CancelHook {
  public:
    CancelHook() = default;
    ~CancelHook() { reset(); }
    CancelHook(CancelHook&& other) noexcept;
    CancelHook& operator=(CancelHook&& other) noexcept;
    CancelHook(const CancelHook&) = delete;
    CancelHook& operator=(const CancelHook&) = delete;
    void reset();

  private:
    friend class ThreadPool;
    CancelHook(ThreadPool* pool, uint64_t id) : pool_(pool), id_(id) {}
    ThreadPool* pool_ = nullptr;
    uint64_t id_ = 0;
  };

  // At most maxThreads workers (at least one). lowPriority lowers each worker's scheduling
  // priority (nice 10), as background transfers want.
  explicit ThreadPool(size_t maxThreads, bool lowPriority = false);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Whether workers started from now on lower their priority. A tool that only waits for its
  // transfers gives them the process's own priority, so that they do not yield to every other
  // process on a busy machine.
  void setLowPriority(bool low) { lowPriority_ = low; }

  // After stop() the job is dropped with a warning.
  void post(std::function<void()> job);
  // Workers started so far.
  size_t threadCount() const;
  size_t maxThreads() const { return maxThreads_; }
  // Jobs posted and not yet finished.
  size_t pending() const;

  // Cancel, then join: drops the jobs not started, runs the interrupts of the running ones,
  // raises cancelRequested() for them and waits until every worker has ended. Idempotent; call
  // it from a thread that is not one of this pool's workers.
  void stop();
  bool stopped() const { return cancelled_.load(); }

  // On a worker: whether its pool is being stopped. False on any other thread.
  static bool cancelRequested();
  // On a worker: `interrupt` runs (on the stopping thread) if the pool is stopped while the hook
  // lives, or at once when it already is. Elsewhere it does nothing and never runs.
  [[nodiscard]] static CancelHook onCancel(std::function<void()> interrupt);

  // The process-wide pool for network transfers, up to sixteen workers: room for the twelve
  // parallel picture downloads and a few more.
  // Its workers end with the host's shutdown (stop()); the pool object itself is never destroyed.
  static ThreadPool& shared();

private:
  static void* workerMain(void* start);
  void startWorker(); // with mutex_
  void run();
  void removeHook(uint64_t id);

  const size_t maxThreads_;
  std::atomic<bool> lowPriority_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  size_t running_ = 0;
  size_t idle_ = 0; // workers waiting for a job
  bool stopping_ = false;
  std::atomic<bool> cancelled_{false};
  std::mutex hooksMutex_; // guards hooks_ and runs the interrupts, so none outlives its hook
  std::map<uint64_t, std::function<void()>> hooks_;
  uint64_t nextHook_ = 1;
  std::once_flag joined_;
  std::vector<pthread_t> workers_; // grows under mutex_ until stopping_
};

} // namespace qm
