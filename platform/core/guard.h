// The one boundary every piece of outside-written code runs behind: component steps, tasks,
// posted main-thread work, plugin message handlers, button bindings and worker jobs. Whatever the
// call throws (a std::exception, a thrown text, a number, anything) is caught, logged at error
// level as "<step> of <who> failed: <cause>", and the caller goes on. Callable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace qm {

class Component;

// Inside a catch block: the current exception in words (its what(), a thrown text, a thrown
// number, or "unknown exception").
std::string describeCurrentException();

// Writes the failure line. `who` is a component type name, an object name or a short label.
void logGuardedFailure(std::string_view step, std::string_view who, std::string_view cause);
std::string componentLabel(const Component* c);

// Runs f; returns false (after logging) when it threw.
template <class F> bool guard(std::string_view step, std::string_view who, F&& f) noexcept {
  try {
    f();
    return true;
  } catch (...) {
    logGuardedFailure(step, who, describeCurrentException());
    return false;
  }
}

// The same for a component's step; its type name is looked up only on failure.
template <class F> bool guard(std::string_view step, const Component* c, F&& f) noexcept {
  try {
    f();
    return true;
  } catch (...) {
    logGuardedFailure(step, componentLabel(c), describeCurrentException());
    return false;
  }
}

} // namespace qm
