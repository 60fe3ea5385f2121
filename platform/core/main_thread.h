// Which thread owns the scene: the one that made the engine last. Scene-graph mutators, the
// transform's setters and weak references check it in debug builds (QM_ASSERT_MAIN_THREAD), so a
// worker that touches a scene object fails at once instead of racing. Any thread may ask.
#pragma once

#include <cassert>

namespace qm {

class MainThread {
public:
  // Called by the engine's constructor on its thread.
  static void claim();
  // True on the owning thread, and when no engine has been made (plain unit tests of a class).
  static bool isCurrent();
};

} // namespace qm

#ifdef NDEBUG
#define QM_ASSERT_MAIN_THREAD() ((void)0)
#else
#define QM_ASSERT_MAIN_THREAD() assert(::qm::MainThread::isCurrent() && "scene objects belong to the main thread")
#endif
