// Keeps the resumable tasks of every component and resumes those whose wait is over, once a
// frame after the per-frame steps. A task that throws is logged at error level and ends. Entries
// are kept in one vector that does not allocate in a steady frame. Main thread only.
#pragma once

#include "platform/core/task.h"

#include <cstdint>
#include <vector>

namespace qm {

class Component;
class Time;

class TaskScheduler {
public:
  explicit TaskScheduler(const Time& time) : time_(time) {}
  ~TaskScheduler();

  uint64_t start(Component* owner, Task task);
  void stop(uint64_t id);
  void stopAll(const Component* owner);
  void resumeDue();
  void clear();
  size_t count() const;

  // Used by nested tasks: starts `child` for the owner of the task being resumed.
  std::shared_ptr<bool> startChild(Task child);

private:
  struct Entry {
    uint64_t id;
    Component* owner;
    Task::Handle handle;
    std::shared_ptr<bool> finished;
    bool dead;
  };
  // Runs the task up to its next wait; false when it ended.
  bool step(uint64_t id, Component* owner, Task::Handle handle);
  bool due(const Entry& e) const;
  void finish(Entry& e);

  const Time& time_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  Component* resumingOwner_ = nullptr;
  uint64_t runningId_ = 0;
  bool iterating_ = false;
};

} // namespace qm
