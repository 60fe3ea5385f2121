/*
 * Runs coroutine tasks in stretches: step resumes one until its next wait or its end, and
 * resumeDue does this for each queued task whose wait is over. start and startChild run the first
 * stretch themselves and queue the task only if it is still waiting. Entries stopped during a
 * resumeDue pass are marked dead and erased after it, so that its indexes stay valid.
 */
#include "platform/core/task_scheduler.h"

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"

#include <algorithm>

namespace qm {

namespace {
// Set only while step runs a task, so that a co_await on a nested task, which is handed no
// scheduler, can find the one resuming it.
TaskScheduler* resumingScheduler = nullptr;
}

std::shared_ptr<bool> startChildTask(Task::Handle, Task child) {
  if (!resumingScheduler) {
    // Awaited outside the scheduler: nothing will ever resume it, so finish at once.
    return std::make_shared<bool>(true);
  }
  return resumingScheduler->startChild(std::move(child));
}

TaskScheduler::~TaskScheduler() { clear(); }

uint64_t TaskScheduler::start(Component* owner, Task task) {
  if (!task.valid()) return 0;
  Entry e{nextId_++, owner, task.release(), std::make_shared<bool>(false), false};
  uint64_t id = e.id;
  // Run the first stretch now, as a started task does; it may end without waiting.
  if (!step(e.id, owner, e.handle)) {
    finish(e);
    return id;
  }
  entries_.push_back(std::move(e));
  return id;
}

// The child gets the owner of the task being resumed, so a later stopAll for that component ends
// both.
std::shared_ptr<bool> TaskScheduler::startChild(Task child) {
  Entry e{nextId_++, resumingOwner_, child.release(), std::make_shared<bool>(false), false};
  auto finished = e.finished;
  if (!step(e.id, e.owner, e.handle)) {
    finish(e);
    return finished;
  }
  entries_.push_back(std::move(e));
  return finished;
}

bool TaskScheduler::step(uint64_t id, Component* owner, Task::Handle handle) {
  // A running task can start another, which nests step calls; the outer values are put back
  // afterwards.
  auto* previousScheduler = resumingScheduler;
  auto* previousOwner = resumingOwner_;
  auto previousId = runningId_;
  resumingScheduler = this;
  resumingOwner_ = owner;
  runningId_ = id;
  auto& p = handle.promise();
  p.wait = WaitKind::None;
  handle.resume();
  resumingScheduler = previousScheduler;
  resumingOwner_ = previousOwner;
  runningId_ = previousId;
  // The promise can still be read after the task ends, because the final suspend keeps the frame
  // alive until it is destroyed.
  if (p.error) {
    guard("Task", owner, [&] { std::rethrow_exception(p.error); });
    return false;
  }
  if (handle.done()) return false;
  switch (p.wait) {
  case WaitKind::Seconds: p.resumeAt = time_.time() + p.seconds; break;
  case WaitKind::RealSeconds: p.resumeAt = time_.unscaledTime() + p.seconds; break;
  case WaitKind::NextFrame: p.frame = time_.frameCount(); break;
  default: break;
  }
  return true;
}

bool TaskScheduler::due(const Entry& e) const {
  auto& p = e.handle.promise();
  switch (p.wait) {
  case WaitKind::None: return true;
  case WaitKind::NextFrame: return time_.frameCount() > p.frame;
  // The small margin absorbs rounding in the clock: a wait of 2 begun at 10 ends once time reaches
  // 12, less at most 1e-9.
  case WaitKind::Seconds: return time_.time() + 1e-9 >= p.resumeAt;
  case WaitKind::RealSeconds: return time_.unscaledTime() + 1e-9 >= p.resumeAt;
  case WaitKind::Until:
  case WaitKind::Child: return !p.until || p.until();
  }
  return true;
}

// Setting the shared flag also releases a parent waiting on this task, even when the task was
// stopped before its end.
void TaskScheduler::finish(Entry& e) {
  *e.finished = true;
  e.dead = true;
  // A task that stops itself is still on the stack: whoever resumed it destroys it after.
  if (e.id == runningId_) return;
  if (e.handle) e.handle.destroy();
  e.handle = {};
}

void TaskScheduler::resumeDue() {
  iterating_ = true;
  // Tasks started while resuming wait for the next frame: iterate over what was there.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].dead || !due(entries_[i])) continue;
    // Copied because the entry may move when step adds tasks to the vector.
    Task::Handle handle = entries_[i].handle;
    bool alive = step(entries_[i].id, entries_[i].owner, handle);
    Entry& slot = entries_[i]; // the vector may have grown meanwhile
    if (slot.dead) {
      handle.destroy(); // stopped while it ran
      slot.handle = {};
    } else if (!alive) {
      finish(slot);
    }
  }
  iterating_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void TaskScheduler::stop(uint64_t id) {
  for (auto& e : entries_)
    if (e.id == id && !e.dead) finish(e);
  if (!iterating_) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void TaskScheduler::stopAll(const Component* owner) {
  bool any = false;
  for (auto& e : entries_)
    if (e.owner == owner && !e.dead) {
      finish(e);
      any = true;
    }
  if (any && !iterating_) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void TaskScheduler::clear() {
  for (auto& e : entries_)
    if (!e.dead) finish(e);
  entries_.clear();
}

size_t TaskScheduler::count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

} // namespace qm
