// Resumable tasks: C++20 coroutines that a component starts and the frame loop resumes on the
// main thread once what they wait for is over. A task runs synchronously up to its first wait
// when it is started; it dies with its component, and when the component's object leaves the
// active hierarchy, as coroutines do on the phone engine. Main thread only.
//
//   Task fade() { co_await waitSeconds(2); co_await nextFrame(); co_await fetch; ... }
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace qm {

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, Child };

class Task {
public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;          // length of a Seconds / RealSeconds wait, set when it begins
    double resumeAt = 0;         // on the scaled or unscaled clock, set by the scheduler
    uint64_t frame = 0;          // frame in which a NextFrame wait began
    std::function<bool()> until; // Until and Child waits
    std::exception_ptr error;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Anything with isDone() held by shared pointer (a web fetch, a request) can be awaited.
    template <class T>
    requires requires(const T& t) {
      { t.isDone() } -> std::convertible_to<bool>;
    }
    auto await_transform(std::shared_ptr<T> pending);
    // A nested task runs as its own task; the caller waits until it has finished.
    auto await_transform(Task&& child);
    template <class A> A&& await_transform(A&& awaitable) { return std::forward<A>(awaitable); }
  };

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Task() { reset(); }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// The awaitables. Each records its wait in the promise and suspends; the scheduler does the rest.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.seconds = seconds;
    p.until = std::move(until);
  }
  void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame}; }
// Seconds of scaled frame time.
inline WaitAwaiter waitSeconds(double seconds) { return {WaitKind::Seconds, seconds}; }
// Seconds of unscaled frame time.
inline WaitAwaiter waitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
// Checked once a frame after the per-frame steps.
inline WaitAwaiter waitUntil(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }

// Starts a nested task; defined by the scheduler so that it can hand the child on.
std::shared_ptr<bool> startChildTask(Task::Handle parent, Task child);

template <class T>
requires requires(const T& t) {
  { t.isDone() } -> std::convertible_to<bool>;
}
auto Task::promise_type::await_transform(std::shared_ptr<T> pending) {
  return WaitAwaiter{WaitKind::Until, 0, [pending] { return !pending || pending->isDone(); }};
}

inline auto Task::promise_type::await_transform(Task&& child) {
  struct ChildAwaiter {
    Task child;
    std::shared_ptr<bool> finished;
    bool await_ready() const noexcept { return !child.valid(); }
    bool await_suspend(Task::Handle h) {
      finished = startChildTask(h, std::move(child));
      if (*finished) return false; // ran to its end without waiting
      auto& p = h.promise();
      p.wait = WaitKind::Child;
      p.until = [f = finished] { return *f; };
      return true;
    }
    void await_resume() const noexcept {}
  };
  return ChildAwaiter{std::move(child), nullptr};
}

} // namespace qm
