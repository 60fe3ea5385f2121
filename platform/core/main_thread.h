// Which thread owns the scene: the one that made the engine last. Scene-graph mutators, the
// transform's setters and weak references check it in every build: a call from another thread
// logs an error naming the call and the thread and is refused (it changes nothing; a weak
// reference gives null), so a worker that touches a scene object is caught instead of racing.
// The two calls that must hand back an object (creating an object, adding a component) cannot be
// refused and end the process after the same message. Any thread may ask.
#pragma once

#include <string_view>

namespace qm {

class MainThread {
public:
  // Called by the engine's constructor on its thread.
  static void claim();
  // True on the owning thread, and when no engine has been made (plain unit tests of a class).
  static bool isCurrent();
  // Logs that `call` came from another thread and is refused.
  static void refuse(std::string_view call);
  // The same message, then the process ends.
  [[noreturn]] static void abort(std::string_view call);
};

} // namespace qm

// At the top of a scene mutator: off the main thread, logs and returns (with the given value).
#define QM_MAIN_THREAD_ONLY(call, ...)                                                                                 \
  do {                                                                                                                 \
    if (!::qm::MainThread::isCurrent()) {                                                                              \
      ::qm::MainThread::refuse(call);                                                                                  \
      return __VA_ARGS__;                                                                                              \
    }                                                                                                                  \
  } while (0)

// For a mutator that cannot be refused: off the main thread, logs and ends the process.
#define QM_MAIN_THREAD_REQUIRED(call)                                                                                  \
  do {                                                                                                                 \
    if (!::qm::MainThread::isCurrent()) ::qm::MainThread::abort(call);                                                 \
  } while (0)
